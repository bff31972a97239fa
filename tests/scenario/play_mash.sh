# Bad input: every game key held at once, then a long stretch of mashed
# keys with pauses in every state of play (banner, waiting, hopping, dying,
# the level message), sound switched on and off, Scroll Lock taking the
# handler out.  The game must go on to the end of the script and close
# normally; the sanitizer build turns any memory fault into a failure.
keys="up down left right p enter space f5 a z 1 lshift ctrl alt tab"

# All at once, for a while, then all let go.
script="wait 100"
for k in $keys; do script="$script
down $k"; done
script="$script
wait 300"
for k in $keys; do script="$script
up $k"; done
script="$script
press enter
wait 200
close"
run_zep "$script" _DEBUG=5 ZEP_CLOCK=1000000
[ "$rc" = 0 ] || fail "all keys: status $rc"
grep -q 'initwave(); wave 1' debug.out || fail "all keys: no play"

# Ten thousand ticks of mashing, from a fixed seed.
awk -v keys="$keys scrolllock" 'BEGIN {
  srand(7); n = split(keys, k, " ");
  print "wait 60";
  for (i = 0; i < 2500; i++) {
    key = k[int(rand() * n) + 1];
    r = rand();
    if (r < 0.45) print "press " key;
    else if (r < 0.9) { print "down " key; print "wait " int(rand() * 6); print "up " key }
    else { print "press p"; print "wait " int(rand() * 20); print "press enter" }
    print "wait " int(rand() * 4);
  }
  print "close";
}' > mash.txt
run_zep "$(cat mash.txt)" _DEBUG=5 ZEP_CLOCK=1000000
[ "$rc" = 0 ] || fail "mash: status $rc ($(tail -c 300 stdout))"
grep -q 'initwave(); wave 1' debug.out || fail "mash: no play"
echo ok
