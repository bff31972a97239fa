# The speaker in the window.  Without a sound device the game plays on and
# says so in one line, not in the sound driver's pages of messages; with
# SDL's disk driver standing in for a sound card, the tones the program
# made are in the recording at the timer's exact pitch.  (Needs Xvfb, and
# xdotool to play; skipped where there is no Xvfb.)

if ! command -v Xvfb > /dev/null; then
  echo "no Xvfb: window runs skipped"
  echo ok
  return 0
fi
start_xvfb 800x600

# ALSA with a device that does not exist: ALSA reports that at length.
run_zep 'wait 20
close' ZEP_VIDEO=sdl SDL_AUDIODRIVER=alsa AUDIODEV=zep_no_such_device
[ "$rc" = 0 ] || fail "no sound device: status $rc"
[ "$(cat stderr)" = "zep: no sound device; playing silently" ] || fail "no sound device: stderr is: $(cat stderr)"

run_zep 'wait 20
press enter
wait 60
close' ZEP_VIDEO=sdl SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$ZEP_HOME/audio.raw" \
  ZEP_SPEAKER_LOG=speaker.log
[ "$rc" = 0 ] || fail "disk sound: status $rc, $(cat stderr)"
[ ! -s stderr ] || fail "disk sound: stderr is: $(cat stderr)"
[ -s speaker.log ] || fail "nothing sounded"
# Each tone sounds at the pitch of the divisor the C library's sound()
# makes of the frequency the program asked for (the log's second column).
# A tone the program started and stopped within one frame (as it catches
# up with the clock at start-up) is too short to measure; every sounding
# stretch that is long enough has its first tone measured.
python3 - << 'EOF' || fail "the recording does not hold the tones"
import struct, sys
asked = {int(l.split()[1]) for l in open("speaker.log")} - {0}
pitches = {f: 1193182 / (1193180 // f) for f in asked}
data = open("audio.raw", "rb").read()
x = struct.unpack("<%df" % (len(data) // 4), data)
rate = 48000
loud = [i for i, v in enumerate(x) if abs(v) > 1e-3]
stretches, first, last = [], loud[0], loud[0]
for i in loud[1:]:
    if i - last > rate // 100:
        stretches.append((first, last))
        first = i
    last = i
stretches.append((first, last))
measured = 0
for a, b in stretches:
    if b - a < rate * 55 // 1000:
        continue
    up = [i - 1 + x[i - 1] / (x[i - 1] - x[i]) for i in range(a + rate * 15 // 1000, a + rate * 50 // 1000)
          if x[i - 1] < 0 <= x[i]]
    got = (len(up) - 1) * rate / (up[-1] - up[0])
    f = min(pitches, key=lambda f: abs(pitches[f] - got))
    print("at %.3f s: recorded %.3f Hz; asked %d Hz, the divisor gives %.3f Hz" % (a / rate, got, f, pitches[f]))
    if abs(got - pitches[f]) > 0.05:
        sys.exit(1)
    measured += 1
sys.exit(0 if measured >= 3 else 1)
EOF
echo ok
