# A game played in the window (on a virtual X display, keys from xdotool)
# while other programs keep the processor busy, recorded with ZEP_RECORD,
# replays headless to the same debug log and the same score file.  The
# busy loops run at a higher priority than the game, so its frames come
# late and its inputs arrive at any moment of a frame: the replay must not
# depend on when the host got round to anything.  Short taps (a few
# milliseconds, one host press and release between two frames) each hop.
command -v Xvfb > /dev/null && command -v xdotool > /dev/null ||
  fail "Xvfb and xdotool are needed (make deps installs them)"

start_xvfb
busy=
trap 'kill $xvfb $busy 2> /dev/null; rm -rf "$ZEP_HOME"' EXIT
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
unset ZEP_VIDEO

mkdir window replay
# Two busy loops a processor, ten steps of priority above the game (only
# that difference counts between the two).  Both sit low, so that tests
# running beside this one under make test keep most of the processors;
# niceness stops at 19, so a test started nice keeps the loops where they are.
now=$(nice)
loops=$((now < 9 ? 9 - now : 0))
for _ in $(seq $((2 * $(nproc)))); do
  (exec nice -n $loops sh -c 'while :; do :; done') &
  busy="$busy $!"
done

ZEP_HOME=$ZEP_HOME/window _DEBUG=5 ZEP_RECORD=rec.script timeout 200 nice -n $((loops + 10)) "$ZEP" > stdout 2> stderr &
pid=$!
zep_window
xdotool windowfocus "$win" 2> /dev/null
# keys KEY...: each pressed and released at once, as xdotool types them.
keys() { xdotool key --delay 0 "$@"; }
# tap KEY MS: KEY held for MS milliseconds.
tap() { xdotool keydown "$1" sleep "$(printf '0.%03d' "$2")" keyup "$1"; }
# Into play: Enter at the title and the two screens after it, until the
# first wave starts (the busy machine may be slow to get there).
press_until Return "grep -q 'initwave(); wave 1' window/debug.out 2> /dev/null" ||
  fail "window: never in play: $(cat stderr)"
sleep 3
for ms in 10 20 30 5 15; do
  tap Up $ms
  sleep 0.9
done
tap Left 40
sleep 0.5
tap Right 25
sleep 0.7
tap Up 200
sleep 1
keys F10 # the game ends: the hall of fame, then Esc there and at the title
until_true "grep -q '^hisc_hall(50)' window/debug.out" || fail "window: F10 did not end the game: $(cat stderr)"
press_until Escape gone || fail "window: Esc did not end the game"
wait $pid
rc=$?
kill $busy 2> /dev/null
busy=
[ "$rc" = 0 ] || fail "window: status $rc: $(cat stderr)"
ls window/zep*.dat > /dev/null 2>&1 || fail "window: no score file (the game did not end?)"

ZEP_HOME=$ZEP_HOME/replay _DEBUG=5 ZEP_VIDEO=headless ZEP_SCRIPT=$PWD/window/rec.script "$ZEP" > stdout 2> stderr
rc=$?
[ "$rc" = 0 ] || fail "replay: status $rc: $(cat stderr)"
diff window/debug.out replay/debug.out > log.diff || { head -20 log.diff; fail "replay: the log differs"; }
for f in window/zep*.dat; do
  cmp -s "$f" "replay/${f#window/}" || fail "replay: ${f#window/} differs"
done
# Every tap reached the machine whole: its release a tick or more after its
# press, whatever its length.
[ "$(grep -c '^down up$' window/rec.script)" = 6 ] || fail "window: not 6 Up taps recorded: $(cat window/rec.script)"
awk '/^down /{down[$2]=1; next} /^wait/{for (k in down) down[k]=0; next}
     /^up / && down[$2]==1 {print; bad=1} END{exit bad}' window/rec.script > same_tick ||
  fail "window: released at the tick they went down: $(cat same_tick)"
echo ok
