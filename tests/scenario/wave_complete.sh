# A whole wave: five goal slots filled (Classic mode), the level-complete
# message with its time bonus, then the next wave.
#
# wave1.script plays wave 1 to its end with this clock; autoplay.py found
# it, growing a script hop by hop against the game itself.  A change to the
# game (its timing, its art, the title screen) can make it miss: then this
# test fails, and `make wave1-script` searches for a new one (a few
# minutes) and stores it, to be looked at and committed with the change.
here=$(dirname "$scenario")
clock=1000000

run_zep "$(cat "$here/wave1.script")
wait 20
dump msg.bin
wait 100
dump after.bin
close" _DEBUG=5 ZEP_CLOCK=$clock ZEP_SPEAKER_LOG=spk.log
grep -q 'goal_reached(): wave 1 complete' debug.out ||
  fail "wave1.script no longer completes wave 1 ($(grep -c '^goal_arrive(): slot at' debug.out) slots filled," \
    "$(grep -c '^player_kill()' debug.out) deaths): run make wave1-script and commit the new script"

# Five slots, each 410 points; the last one ends the wave.
[ "$(grep -c '^goal_arrive(): slot at' debug.out)" = 5 ] || fail "not five slots"
[ "$(grep -c '^score_add(410 x 1)' debug.out)" = 5 ] || fail "not five goal scores"
line=$(grep '^goal_reached(): wave 1 complete' debug.out)
secs=$(echo "$line" | sed 's/.*bonus seconds \(-*[0-9]*\):.*/\1/')
shown=$(echo "$line" | sed 's/.*Time Bonus: *\([0-9]*\)$/\1/')
[ "$shown" = $((2 * secs)) ] || fail "message bonus $shown for $secs seconds"
echo "$line" | grep -q ': Level Complete!!  Time Bonus: ' || fail "message text: $line"
# the bonus is added as points: 2 x seconds, times the multiplier 1
grep -q "^score_add($((2 * secs)) x 1)" debug.out || fail "bonus points not added"
# the wave-complete tune, then the next wave at multiplier 1
awk '{print $2}' spk.log | tr '\n' ' ' | grep -q '500 550 600 650 700' || fail "no wave-complete tune"
grep -q 'initwave(); wave 2 starting, points multiplier = 1' debug.out || fail "no wave 2"

# The message is on screen (white text on row 13, y 111..118) while it
# shows, and gone once the next wave is in play.
white() { od -An -tu1 -v -j $((111 * 320)) -N $((8 * 320)) "$1" | tr -s ' ' '\n' | grep -c '^15$'; }
[ "$(white msg.bin)" -gt $(( $(white after.bin) + 100 )) ] || fail "message not on screen ($(white msg.bin) vs $(white after.bin))"
echo ok
