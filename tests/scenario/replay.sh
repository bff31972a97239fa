# A headless run with the same clock and script replays exactly: the same
# screens and the same sounds.

script='wait 20
press enter
wait 120
down up
wait 3
up up
wait 30
down left
wait 5
up left
wait 40
dump a.bin
wait 100
dump b.bin'
for n in 1 2; do
  run_zep "$script" ZEP_CLOCK=1000000000 ZEP_SPEAKER_LOG=speaker$n.log
  [ "$rc" = 0 ] || fail "run $n: status $rc"
  mv a.bin a$n.bin
  mv b.bin b$n.bin
done
cmp -s a1.bin a2.bin || fail "first dumps differ"
cmp -s b1.bin b2.bin || fail "second dumps differ"
cmp -s speaker1.log speaker2.log || fail "speaker logs differ"
cmp -s a1.bin b1.bin && fail "the game stood still"
[ -s speaker1.log ] || fail "nothing sounded"
echo ok
