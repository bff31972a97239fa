# A seeded monkey on the keys and the mouse in every state of the game
# (the full-length run with its memory figures is bench/monkey.sh): the
# game takes it all and ends with status 0 when the script does.
here=$(dirname "$scenario")
for seed in 1 2; do
  python3 "$here/monkey.py" $seed 20000 > monkey.txt || fail "monkey.py"
  run_zep "$(cat monkey.txt)" ZEP_CLOCK=$((1000000 + seed))
  [ "$rc" = 0 ] || fail "seed $seed: status $rc: $(tail -c 300 stdout) $(tail -c 300 stderr)"
done
echo ok
