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
start_game=$(cat "$(dirname "$scenario")/start_game.script")
hold_up_game="$start_game
down up
wait 2500
up up"

# stop_xvfb: ends the X server a scenario started (its pid in $xvfb) and
# waits until it has gone, lock file and socket with it.
stop_xvfb() { kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; }

# byte N FILE: the value of byte N (0-based) of FILE.
byte() { od -An -tu1 -j "$1" -N1 "$2" | tr -d ' '; }

cd "$ZEP_HOME" || exit 1
source "$scenario"
