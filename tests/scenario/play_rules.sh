# Rules of play seen from outside: a hop's points and sound, the water,
# the pass timer with its warning, the last life, the pause, F10.
# Headless with a fixed calendar clock, so every run replays exactly.
clock=1000000

# The player may move about 105 ticks in (banner, then two to three
# seconds); one tick of Up gives one hop: 10 points x 1, and its chirp.
run_zep 'wait 110
down up
wait 1
up up
wait 20
close' _DEBUG=5 ZEP_CLOCK=$clock ZEP_SPEAKER_LOG=spk.log
[ "$rc" = 0 ] || fail "hop: status $rc"
grep -q 'initwave(); wave 1 starting, points multiplier = 1' debug.out || fail "no wave 1"
[ "$(grep -c '^score_add' debug.out)" = 1 ] || fail "hop: not one score line"
grep -q '^score_add(10 x 1): score = 10$' debug.out || fail "hop: no 10 points"
awk '{print $2}' spk.log | tr '\n' ' ' | grep -q '1000 1500 2000 0' || fail "hop: no chirp"

# The same start replays exactly.
cp debug.out first.out
run_zep 'wait 110
down up
wait 1
up up
wait 20
close' _DEBUG=5 ZEP_CLOCK=$clock
cmp -s debug.out first.out || fail "replay differs"

# Holding Up: the player crosses the road and lands in the water between
# logs somewhere in four lives (the lives run out one way or another).
run_zep 'wait 105
down up
wait 600
close' _DEBUG=5 ZEP_CLOCK=$clock
grep -q 'player_doframe(): drowned at [0-9]*,\(48\|64\|80\|96\)$' debug.out || fail "nobody drowned"
grep -q 'life lost, 0 left, game over' debug.out || fail "holding Up: game not over"

# Standing still: the pass timer (40 s in wave 1) runs out.  Each second
# from 10 down sounds the warning, and the death comes at -1; the timer
# keeps running (and warning) while the player dies.
run_zep 'wait 1000
close' _DEBUG=5 ZEP_CLOCK=$clock ZEP_SPEAKER_LOG=spk2.log
grep -q '^player_kill(): dying, timer -1$' debug.out || fail "timer: no death at -1"
grep -q 'life lost, 3 left' debug.out || fail "timer: no life lost"
n=$(grep -c ' 4000$' spk2.log)
[ "$n" -ge 12 ] && [ "$n" -le 16 ] || fail "timer: $n warnings"
grep -q 'initwave(); wave 2' debug.out && fail "timer: a wave went by"

# Four timed-out passes take every life and end the game.
run_zep 'wait 4000
close' _DEBUG=5 ZEP_CLOCK=$clock
[ "$(grep -c '^player_kill(): dying, timer -1$' debug.out)" = 4 ] || fail "four lives: $(grep -c 'timer -1' debug.out) time-outs"
grep -q 'life lost, 0 left, game over' debug.out || fail "four lives: game not over"

# P holds the game: no second passes, so no warnings while paused.  Enter
# resumes, and the timer runs out 40 seconds of play later.
run_zep 'wait 120
press p
wait 1500
press enter
wait 900
close' _DEBUG=5 ZEP_CLOCK=$clock ZEP_SPEAKER_LOG=spk3.log
first=$(awk '$2 == 4000 {print $1; exit}' spk3.log)
[ -n "$first" ] && [ "$first" -gt 1620 ] || fail "pause: first warning at tick '$first'"
grep -q '^player_kill(): dying, timer -1$' debug.out || fail "pause: no time-out after it"

# F10 ends the game at once, with every life left.
run_zep 'wait 120
press f10
wait 60
close' _DEBUG=5 ZEP_CLOCK=$clock
grep -q 'life lost' debug.out && fail "F10: a life was lost"
[ "$rc" = 0 ] || fail "F10: status $rc"
echo ok
