# Rules of play seen from outside: a hop's points and sound, the water,
# the pass timer with its warning, the last life, the pause, F10.
# Headless with a fixed calendar clock, so every run replays exactly.  The
# scripts start with Enter (play, on the title screen) and hold keys long
# enough that they do not depend on the exact tick at which play begins
# (but press them after the keyboard handler is in: a key held down before
# it goes in is not seen until it is pressed again).
clock=1000000
# Enter a few times over the first seconds: one of them reaches the title
# screen's input loop, the others do nothing in play.
start='wait 5
press enter
wait 40
press enter
wait 40
press enter'

# Up held from the start: the first hop, once the player may move, gives
# 10 points x 1 and its chirp; every row reached adds 10 more.
hop="$start"'
wait 60
down up
wait 200
close'
run_zep "$hop" _DEBUG=5 ZEP_CLOCK=$clock ZEP_SPEAKER_LOG=spk.log
[ "$rc" = 0 ] || fail "hop: status $rc"
grep -q 'initwave(); wave 1 starting, points multiplier = 1' debug.out || fail "no wave 1"
[ "$(grep -m1 '^score_add' debug.out)" = 'score_add(10 x 1): score = 10' ] || fail "hop: first points"
grep -q '^score_add(10 x 1): score = 20$' debug.out || fail "hop: second row"
awk '{print $2}' spk.log | tr '\n' ' ' | grep -q '1000 1500 2000 0 1000 1500 2000 0' || fail "hop: no chirps"

# The same input replays exactly.
cp debug.out first.out
run_zep "$hop" _DEBUG=5 ZEP_CLOCK=$clock
cmp -s debug.out first.out || fail "replay differs"

# A tap shorter than a frame (a press and its release at one tick, as a
# window gets them between two frames) hops once: the machine lets the
# release in a tick later, and a recording says so.
run_zep "$start"'
wait 160
press up
wait 40
close' _DEBUG=5 ZEP_CLOCK=$clock ZEP_RECORD=tap.script
[ "$(grep -c 'new row at' debug.out)" = 1 ] || fail "tap: $(grep -c 'new row at' debug.out) hops"
[ "$(grep -A2 '^down up$' tap.script | tr '\n' ' ')" = 'down up wait 1 up up ' ] ||
  fail "tap: recorded as $(grep -A2 '^down up$' tap.script)"

# Holding Up: the player crosses the road and lands in the water between
# logs somewhere in four lives (the lives run out one way or another).
run_zep "$start"'
wait 60
down up
wait 1000
close' _DEBUG=5 ZEP_CLOCK=$clock
grep -q 'player_doframe(): drowned at [0-9]*,\(48\|64\|80\|96\)$' debug.out || fail "nobody drowned"
grep -q 'life lost, 0 left, game over' debug.out || fail "holding Up: game not over"

# Standing still: the pass timer (40 s in wave 1) runs out.  Each second
# from 10 down sounds the warning, and the death comes at -1; the timer
# keeps running (and warning) while the player dies.
run_zep "$start"'
wait 1100
close' _DEBUG=5 ZEP_CLOCK=$clock ZEP_SPEAKER_LOG=spk2.log
grep -q '^player_kill(): dying, timer -1$' debug.out || fail "timer: no death at -1"
grep -q 'life lost, 3 left' debug.out || fail "timer: no life lost"
n=$(grep -c ' 4000$' spk2.log)
[ "$n" -ge 12 ] && [ "$n" -le 16 ] || fail "timer: $n warnings"
grep -q 'initwave(); wave 2' debug.out && fail "timer: a wave went by"

# Four timed-out passes take every life and end the game.
run_zep "$start"'
wait 4000
close' _DEBUG=5 ZEP_CLOCK=$clock
[ "$(grep -c '^player_kill(): dying, timer -1$' debug.out)" = 4 ] || fail "four lives: $(grep -c 'timer -1' debug.out) time-outs"
grep -q 'life lost, 0 left, game over' debug.out || fail "four lives: game not over"

# P holds the game: no second passes, so no timer warnings while paused
# (unpaused they would start about 650 ticks in).  Enter goes on, and the
# timer runs out 40 seconds of play later.
run_zep "$start"'
wait 300
press p
wait 1500
press enter
wait 900
close' _DEBUG=5 ZEP_CLOCK=$clock ZEP_SPEAKER_LOG=spk3.log
grep -q '^game_pause(): paused$' debug.out || fail "pause: not paused"
grep -q '^game_pause(): going on$' debug.out || fail "pause: not resumed"
first=$(awk '$2 == 4000 {print $1; exit}' spk3.log)
[ -n "$first" ] && [ "$first" -gt 1800 ] || fail "pause: first warning at tick '$first'"
grep -q '^player_kill(): dying, timer -1$' debug.out || fail "pause: no time-out after it"

# F10 ends the game at once, with every life left; so does F10 in the pause.
run_zep "$start"'
wait 300
press f10
wait 60
close' _DEBUG=5 ZEP_CLOCK=$clock
grep -q '^game_commands(): F10 ends the game$' debug.out || fail "F10: not ended"
grep -q 'life lost' debug.out && fail "F10: a life was lost"
[ "$rc" = 0 ] || fail "F10: status $rc"
run_zep "$start"'
wait 300
press p
wait 10
press f10
wait 60
close' _DEBUG=5 ZEP_CLOCK=$clock
grep -q '^game_pause(): F10 ends the game$' debug.out || fail "F10 in the pause: not ended"
echo ok
