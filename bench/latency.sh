#!/bin/sh
# Input latency in the window: from a key press to the present of the
# first picture after it, which is the frame that shows the key's effect
# (the game reads the keys at its next frame and the window presents each
# new frame at once; in play every frame changes the picture).
#   bench/latency.sh [ZEP] [PRESSES]
# Uses the running X display or an Xvfb of its own; xdotool presses Right
# and Left in turn, half a second apart, with the player on the start row.
# The game's ZEP_LATENCY_LOG gives SDL's time stamp of each key and the
# time of each present; the figure is also given from the moment xdotool
# was started, which adds xdotool's and the X server's share.  The bar: one game frame
# (54.9 ms) plus one display refresh (14.3 ms at mode 13h's 70 Hz).
# Also the sound's wake-up: the audio device is parked while the speaker
# is silent, and each sound of a hop lets it go; the record gives the time
# from then to its callback's next run, against the bar of one buffer
# (256 samples at 48 kHz, 5.3 ms; SDL's dummy driver here).
zep=$(readlink -f "${1:-build/zep}")
presses=${2:-30}
command -v xdotool >/dev/null || { echo "input latency: needs xdotool (apt-get install xdotool)"; exit 0; }
home=$(mktemp -d "${TMPDIR:-/tmp}/zep-latency.XXXXXX")
zpid=
. "$(dirname "$0")/xvfb.sh"
trap '[ -n "$KEEP" ] || rm -rf "$home"; [ -n "$zpid" ] && kill $zpid 2>/dev/null; [ -n "$xpid" ] && kill $xpid 2>/dev/null' EXIT
[ -n "${DISPLAY:-}" ] || { echo "input latency: needs Xvfb (apt-get install xvfb)"; exit 0; }
ZEP_HOME=$home ZEP_LATENCY_LOG=$home/latency.log SDL_AUDIODRIVER=dummy "$zep" >/dev/null 2>&1 &
zpid=$!
sleep 2
win=$(xdotool search --sync --name '^Zep' | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
# From the title into play, as the scenario tests do.
for pause in 2.2 2.2 3.5; do xdotool key Return; sleep $pause; done
: > "$home/sent"
i=0
while [ $i -lt "$presses" ]; do
  if [ $((i % 2)) = 0 ]; then k=Right; else k=Left; fi
  date +%s%6N >> "$home/sent"
  xdotool key $k
  sleep 0.5
  i=$((i + 1))
done
kill $zpid 2>/dev/null; zpid=
python3 - "$home/latency.log" "$home/sent" <<'PY'
import sys, bisect, statistics
log = [l.split() for l in open(sys.argv[1])]
keys = [int(l[1]) for l in log if l[0] == "key" and l[2] in ("79", "80")]  # Right, Left
presents = sorted(int(l[1]) for l in log if l[0] == "present")
sent = [int(l) for l in open(sys.argv[2])]
# The picture after each key: the first present after SDL saw it.
shown = []
for k in keys:
    i = bisect.bisect_right(presents, k)
    shown.append(presents[i] if i < len(presents) else None)
pairs = [(k, p) for k, p in zip(keys, shown) if p is not None]
wakes = sorted(int(l[2]) / 1000.0 for l in log if l[0] == "sound")
if wakes:
    print("sound after the parked audio device is let go: its callback ran after median %.2f ms, worst %.2f ms, "
          "over %d sounds (bar: one buffer, 5.3 ms: %s)" %
          (statistics.median(wakes), wakes[-1], len(wakes), "met" if wakes[-1] <= 256 / 48.0 else "NOT met"))
else:
    print("sound after the parked audio device is let go: no sound in the record")
if not pairs:
    print("input latency: no key reached the window")
    sys.exit(0)
sent = sent[-len(keys):]
bar = 1000 / 18.2065 + 1000 / 70.086
for name, starts in (("SDL's key time stamp", keys), ("the start of xdotool", sent)):
    lat = [(p - s) / 1000.0 for s, p in zip(starts, shown) if p is not None]
    q = sorted(lat)
    quart = lambda f: q[min(len(q) - 1, int(f * len(q)))]
    print("input latency from %s to the present over %d presses: median %.1f ms (quartiles %.1f-%.1f), "
          "mean %.1f ms, best %.1f ms, worst %.1f ms (bar %.1f ms: %s)" %
          (name, len(lat), statistics.median(lat), quart(0.25), quart(0.75), sum(lat) / len(lat), q[0], q[-1], bar,
           "met" if max(lat) <= bar else "NOT met"))
PY
