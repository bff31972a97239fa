#!/usr/bin/env bash
# CPU used by the game while its frame loop runs in the SDL window.
#   bench/cpu_sdl.sh [ZEP] [SECONDS]
# Uses the running X display, or starts Xvfb when there is none.  The game
# plays a scripted game (the player hops right and left along the start row
# every half second, so the frame loop runs on without deaths or a new
# game's fade) and the figure is the share of one core it used over the
# measured span, after start-up.
set -eu
zep=${1:-build/zep}
secs=${2:-20}
zep=$(readlink -f "$zep")
home=$(mktemp -d)
trap 'rm -rf "$home"; [ -n "${xpid:-}" ] && kill $xpid 2>/dev/null' EXIT
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb)"; exit 1; }
  Xvfb :93 -screen 0 1280x1024x24 >/dev/null 2>&1 & xpid=$!
  export DISPLAY=:93
  sleep 1
fi
{
  echo "wait 40"
  for i in $(seq 1 200); do
    echo "down right"; echo "wait 2"; echo "up right"; echo "wait 7"
    echo "down left"; echo "wait 2"; echo "up left"; echo "wait 7"
  done
} > "$home/script"
ZEP_HOME=$home ZEP_SCRIPT=$home/script SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$zep" >/dev/null 2>&1 &
pid=$!
sleep 3
clk=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' /proc/$pid/stat; }
a=$(cpu); t0=$(date +%s.%N)
sleep "$secs"
b=$(cpu); t1=$(date +%s.%N)
kill $pid 2>/dev/null || true
awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v hz="$clk" \
  'BEGIN { printf "CPU while playing in the SDL window: %.2f%% of one core over %.0f s\n", 100 * (b - a) / hz / (t1 - t0), t1 - t0 }'
