#!/usr/bin/env bash
# Runs one scenario script with a fresh home directory.
#   lib.sh SCENARIO.sh ZEP ZEPTOOL
# The scenario sees ZEP, ZEPTOOL, ZEP_HOME and these helpers.
set -u
scenario=$1
export ZEP=$2 ZEPTOOL=$3
export ZEP_VIDEO=headless
export ZEP_HOME=$(mktemp -d "${TMPDIR:-/tmp}/zep-scenario.XXXXXX")
trap 'rm -rf "$ZEP_HOME"' EXIT
unset _DEBUG QMBSOUND QMBCOLOR QMBCURSOR AB_CHDIR AB_CHAIN ZEP_SCRIPT ZEP_CLOCK ZEP_SPEAKER_LOG ZEP_EMS ZEP_EMS_PAGES

fail() { echo "FAIL: $*" >&2; exit 1; }

# run_zep SCRIPTTEXT [VAR=VALUE...]: writes the script into the home, runs
# the game on it, leaves stdout in $ZEP_HOME/stdout and the status in $rc.
run_zep() {
  local text=$1; shift
  printf '%s\n' "$text" > "$ZEP_HOME/script.txt"
  env "$@" ZEP_SCRIPT="$ZEP_HOME/script.txt" "$ZEP" > "$ZEP_HOME/stdout" 2> "$ZEP_HOME/stderr"
  rc=$?
}

# A game for the hall of fame's tests: Enter at the title, then Up held
# until the last life is lost; the score screens follow it.
start_game=$(cat "$(dirname "${BASH_SOURCE[0]}")/start_game.script")
hold_up_game="$start_game
down up
wait 2500
up up"

# A short game: a few hops, then F10.  Against a table of zero scores
# (zero_table) it ranks, and the name prompt follows it.
short_game="$start_game
down up
wait 40
up up
press f10
wait 60"

# zero_table FILE: a score file of 100 entries that score 0 (the older
# plain layout: 100 records of 92 bytes and the counter, all zero bytes).
zero_table() { head -c 9208 /dev/zero > "$1"; }

# start_xvfb [WxH]: an X server of the scenario's own with one screen of that
# size (default 1280x1024) and no window manager, on a free display number from
# ZEP_XVFB_DISPLAYS (FIRST-LAST, default 200-899, away from the low numbers
# other X servers on the machine take).  Sets DISPLAY and xvfb (its pid,
# killed at exit); fails the scenario when none starts.
start_xvfb() {
  command -v Xvfb > /dev/null || fail "Xvfb is needed (make deps installs it)"
  local n i
  xvfb=
  for n in $(shuf -i "${ZEP_XVFB_DISPLAYS:-200-899}" -n 20); do
    [ -e /tmp/.X$n-lock ] && continue
    # -noreset: a server that starts over when its last client leaves turns
    # away whoever connects meanwhile; it writes the number once it is ready
    Xvfb :$n -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3> "$ZEP_HOME/xvfb.ready" \
      > "$ZEP_HOME/xvfb.log" 2>&1 &
    xvfb=$!
    for i in $(seq 300); do
      [ -s "$ZEP_HOME/xvfb.ready" ] && break
      kill -0 $xvfb 2> /dev/null || break
      sleep 0.1
    done
    [ -s "$ZEP_HOME/xvfb.ready" ] && break
    kill $xvfb 2> /dev/null
    xvfb=
  done
  [ -n "$xvfb" ] || fail "no X server could be started: $(cat "$ZEP_HOME/xvfb.log")"
  export DISPLAY=:$n
  trap 'stop_xvfb; rm -rf "$ZEP_HOME"' EXIT
}

# stop_xvfb: ends the X server a scenario started (its pid in $xvfb) and
# waits until it has gone, lock file and socket with it.
stop_xvfb() { kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; }

# For the game in a window on $DISPLAY, driven with xdotool: waits on the
# game's state, never for a time.
# find_window: sets win to the game's window once it is there (false after
# half a minute).
find_window() {
  local i
  for i in $(seq 300); do
    win=$(xdotool search --name '^Zep' 2> /dev/null | head -1)
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  return 1
}
# until_true CONDITION: polls the shell condition for a minute at most.
until_true() {
  local i
  for i in $(seq 600); do
    eval "$*" && return 0
    sleep 0.1
  done
  return 1
}
# press_until KEY CONDITION: presses KEY in the window until CONDITION
# holds, for a minute at most.
press_until() {
  local key=$1 i
  shift
  for i in $(seq 300); do
    eval "$*" && return 0
    xdotool key --window "$win" "$key" 2> /dev/null # the window may have gone meanwhile
    sleep 0.2
  done
  return 1
}
# The title's A, B and C keys save their choice in zep.ini at once, and
# only the title's loop reads them (keys pressed while it fades in are
# dropped): press_until b 'abc_is 1' waits until the title takes keys.
abc_is() { [ "$("$ZEPTOOL" cfg dump zep.ini 2> /dev/null | awk '$1 == "abc" {print $2}')" = "$1" ]; }
# gone: the window has gone (the game has ended).
gone() { ! xdotool getwindowname "$win" > /dev/null 2>&1; }
# zep_window: find_window, or the scenario fails with the game's stderr.
zep_window() {
  find_window ||
    fail "no window on $DISPLAY (server alive: $(kill -0 $xvfb && echo yes || echo no)): $(cat "$ZEP_HOME/stderr")"
}

# game_for_nobody: sets game_bin to the game to run as another user, and
# lsan to LSAN_OPTIONS for it.  As root (the tests then run the game as
# nobody, since root reads and writes anything) that is a copy of the game,
# its data files and the leak checker's suppressions in a folder of the
# home any user can read: the build tree may be in a home nobody may enter.
game_for_nobody() {
  game_bin=$ZEP
  lsan=${LSAN_OPTIONS:-}
  [ "$(id -u)" = 0 ] || return 0
  local out=$ZEP_HOME/.game supp= o opts
  mkdir -p "$out"
  cp "$ZEP" "$out/zep"
  xargs -d '\n' cp -t "$out" < "$(dirname "$ZEP")/zep_data.list" || fail "no data files to copy"
  IFS=: read -ra opts <<< "$lsan"
  for o in "${opts[@]}"; do
    [[ $o == suppressions=* ]] && supp=${o#suppressions=}
  done
  if [ -n "$supp" ]; then
    cp "$supp" "$out/lsan.supp"
    lsan=${lsan/"$supp"/"$out/lsan.supp"}
  fi
  chmod -R a+rX "$out"
  chmod a+x "$ZEP_HOME"
  game_bin=$out/zep
}

# byte N FILE: the value of byte N (0-based) of FILE.
byte() { od -An -tu1 -j "$1" -N1 "$2" | tr -d ' '; }

cd "$ZEP_HOME" || exit 1
source "$scenario"
