# The same scripted game, on the same clock, by the Linux build and by the
# Windows build under Wine (headless, no display): the final screen, the
# debug log (after its first line, the program's own name) and the
# speaker's log are the same bytes.
source "$(dirname "$scenario")/wine.sh"
game="$(cat "$(dirname "$scenario")/../scenario/wave1.script")
wait 20
dump end.bin
close"

# play RUN HOST: RUN (run_zep or run_win) in a home of its own, HOST/.
play() {
  mkdir "$2"
  ZEP_HOME=$ZEP_HOME/$2 "$1" "$game" _DEBUG=5 ZEP_CLOCK=1000000 ZEP_SPEAKER_LOG=spk.log
  [ "$rc" = 0 ] || fail "$2: status $rc: $(cat "$2/stderr")"
}
play run_zep linux
play run_win windows
grep -q 'goal_reached(): wave 1 complete' linux/debug.out || fail "the Linux game missed the end of wave 1"
head -1 windows/debug.out | grep -q '\\zep\.exe' || fail "the Windows log's first line: $(head -1 windows/debug.out)"
for h in linux windows; do tail -n +2 $h/debug.out > $h/log; done
for f in end.bin log spk.log; do
  [ -s linux/$f ] || fail "no $f from the Linux game"
  cmp linux/$f windows/$f || { diff linux/$f windows/$f | head -20; fail "$f differs between Linux and Windows"; }
done
echo ok
