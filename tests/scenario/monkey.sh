# A seeded monkey on the keys and the mouse in every state of the game
# (the full-length run with its memory figures is bench/monkey.sh): the
# game takes it all and ends with status 0 when the script does, having
# gone through play, a game's end in the hall of fame and the title again,
# as the debug log tells (a monkey stuck on one screen would pass the rest).
here=$(dirname "$scenario")
for seed in 1 2; do
  python3 "$here/monkey.py" $seed 20000 > monkey.txt || fail "monkey.py"
  rm -f debug.out
  run_zep "$(cat monkey.txt)" _DEBUG=5 ZEP_CLOCK=$((1000000 + seed))
  [ "$rc" = 0 ] || fail "seed $seed: status $rc: $(tail -c 300 stdout) $(tail -c 300 stderr)"
  grep -q '^initwave(); wave 1 ' debug.out || fail "seed $seed: never played"
  grep -q '^hisc_hall(50): game ' debug.out || fail "seed $seed: no game ended in the hall of fame"
  [ "$(grep -c '^memory at init_greet()' debug.out)" -ge 2 ] || fail "seed $seed: never back at the title"
done
echo ok
