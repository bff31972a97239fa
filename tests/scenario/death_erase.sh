# A death leaves nothing behind: the frame loop erases the dying player
# with the box of the shape he had when he died, so the death's pictures
# must stay inside it.  Up held from the start of a game: the player is run
# over on the road and drowns in the river, life after life.  The same game
# is played twice at the same ticks, once with the real sprites and once
# with every sprite but the dying Zep's filled out to its box in a colour
# of its own, which tells which pixels an object covers.  In every life
# after a death, every pixel within 16 of the death's spot that no object
# covers must be the playfield picture's (w1.lcr decoded), in both modes.
here=$(dirname "$scenario")
dir=$(dirname "$ZEP")
"$ZEPTOOL" gsk extract "$dir/zep" sprites > /dev/null || fail "gsk extract"
"$ZEPTOOL" lcr decode "$dir/w1.lcr" w1.png > /dev/null || fail "lcr decode"
python3 "$here/death_erase.py" boxes sprites boxes || fail "boxes"
"$ZEPTOOL" gsk build boxes/zep boxes > /dev/null || fail "gsk build"

# One game with Up held, a dump every third tick: in home a, the real
# sprites; in home b, the boxes.
play() { # MODE_KEYS CLOCK
  script="wait 40
$1
wait 60
$start_game
down up"
  for t in $(seq -w 3 3 1800); do
    script="$script
wait 3
dump t$t.dump"
  done
  for h in a b; do
    rm -rf $h && mkdir $h || fail "mkdir"
    [ $h = b ] && cp boxes/zep.gsk boxes/zep.gso b/
    printf '%s\nclose\n' "$script" > $h/script.txt
    (cd $h && ZEP_HOME="$PWD" ZEP_SCRIPT="$PWD/script.txt" ZEP_CLOCK=$2 _DEBUG=5 "$ZEP" > stdout 2>&1) ||
      fail "game $h at $2: status $?"
  done
  cmp -s a/debug.out b/debug.out || fail "the boxes played another game at $2"
  python3 "$here/death_erase.py" check w1.png a/debug.out a b > result.txt || fail "$(cat result.txt)"
  read -r _ road _ river < result.txt
}

# Each mode until a death on the road and one in the river have been
# followed by a life (the clocks give different traffic).
for mode in classic extended; do
  keys=
  [ $mode = extended ] && keys="press g"
  roads=0 rivers=0
  for clock in 1000000 1000100 1000200 1000300; do
    play "$keys" $clock
    grep 'mode_set()' a/debug.out | tail -1 | grep -q "${mode^} mode" || fail "$mode: not in $mode mode"
    roads=$((roads + road)) rivers=$((rivers + river))
    [ $roads -gt 0 ] && [ $rivers -gt 0 ] && break
  done
  [ $roads -gt 0 ] && [ $rivers -gt 0 ] || fail "$mode: deaths checked on the road $roads, in the river $rivers"
done
echo ok
