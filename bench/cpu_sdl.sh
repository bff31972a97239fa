#!/usr/bin/env bash
# CPU used by the game in the SDL window: while the title screen waits, and
# while its frame loop runs in play; a median over RUNS runs of SECONDS
# each, with its range.
#   bench/cpu_sdl.sh [ZEP] [SECONDS] [RUNS]     (30 s, 5 runs by default)
# Uses the running X display, or starts Xvfb when there is none.  In play
# the player hops right and left along the start row every half second, so
# the frame loop runs on without deaths or a new game's fade.  The figure
# is the share of one core the game used over the measured span, after
# start-up; in play also the pictures the window presented a second (the
# ZEP_LATENCY_LOG record) against the 18.2 frames the game makes: every
# frame of play changes the picture, so fewer would be frames dropped.
# The bars: at most 0.4% of one core on the title, 1.0% in play with no
# frame dropped.  The load average of the machine is printed beside, as
# other programs slow the game's own work too.
set -eu
zep=${1:-build/zep}
secs=${2:-30}
runs=${3:-5}
zep=$(readlink -f "$zep")
home=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
trap 'rm -rf "$home"; [ -n "$xpid" ] && kill $xpid 2>/dev/null' EXIT
[ -n "${DISPLAY:-}" ] || { echo "needs Xvfb (apt-get install xvfb)"; exit 1; }
clk=$(getconf CLK_TCK)

# measure SETTLE: runs the game on $home/script, lets it settle for SETTLE
# seconds, then measures for $secs; prints the share of a core in percent
# and the pictures presented a second.
measure() {
  rm -f "$home/latency.log"
  ZEP_HOME=$home ZEP_SCRIPT=$home/script ZEP_LATENCY_LOG=$home/latency.log SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    "$zep" >/dev/null 2>&1 &
  local pid=$!
  sleep "$1"
  local a b t0 t1
  a=$(awk '{print $14 + $15}' /proc/$pid/stat); t0=$(date +%s%6N)
  sleep "$secs"
  b=$(awk '{print $14 + $15}' /proc/$pid/stat); t1=$(date +%s%6N)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  local frames
  frames=$(awk -v t0="$t0" -v t1="$t1" '$1 == "present" && $2 >= t0 && $2 < t1 { n++ } END { print n + 0 }' "$home/latency.log")
  awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v hz="$clk" -v n="$frames" \
    'BEGIN { s = (t1 - t0) / 1e6; printf "%.3f %.2f\n", 100 * (b - a) / hz / s, n / s }'
}

# report WHAT SETTLE: $runs runs of measure, their medians and ranges.
report() {
  local i
  for i in $(seq 1 "$runs"); do measure "$2"; done | awk -v what="$1" -v secs="$secs" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
    { cpu[NR] = $1; fps[NR] = $2 }
    function med(v, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
    END {
      c = med(cpu, NR); clo = cpu[1]; chi = cpu[NR]
      f = med(fps, NR); flo = fps[1]; fhi = fps[NR]
      printf "CPU %s: %.2f%% [%.2f-%.2f] of one core, median [min-max] of %d runs of %d s; %.1f [%.1f-%.1f] pictures presented a second",
             what, c, clo, chi, NR, secs, f, flo, fhi
      if (what ~ /play/) printf " (the game makes 18.2); bar: 1.0%%, no frame dropped: %s", (c <= 1.0 && flo >= 18.0) ? "met" : "NOT met"
      else printf "; bar: 0.4%%: %s", c <= 0.4 ? "met" : "NOT met"
      printf "; load average %s\n", load }'
}

echo "wait 100000" > "$home/script"
report "while the title screen waits" 4

{
  cat "$(dirname "$0")/../tests/scenario/start_game.script"
  for i in $(seq 1 400); do
    echo "down right"; echo "wait 2"; echo "up right"; echo "wait 7"
    echo "down left"; echo "wait 2"; echo "up left"; echo "wait 7"
  done
} > "$home/script"
report "while playing in the SDL window" 12
