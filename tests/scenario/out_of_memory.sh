# Out of memory at every allocation a scripted game reaches (title, play,
# hall of fame, help, the mode switch): each one ends the program with
# abcode 10 and its allocation's clue (the LZSS codec: its own message and
# status 1), never with a crash.  The allocation
# that fails is chosen with ZEP_FAIL_ALLOC; allocations at sites met before
# are crossed in growing steps (a lone site amid those may be crossed too),
# so the run needs no run per shape or picture row.
script='wait 20
press enter
wait 100
down up
wait 3
up up
wait 50
press f10
wait 60
press space
wait 40
press f1
wait 10
press esc
wait 20
type g
wait 30
type h
wait 30
press space
wait 30
press esc
wait 10'

n=0 step=1 seen= sites=0
while :; do
  rm -f zep.dat zepc.dat zep.ini
  run_zep "$script" ZEP_FAIL_ALLOC=$n
  if grep -q 'before the one ZEP_FAIL_ALLOC names' stderr; then
    [ "$step" = 1 ] && break
    n=$((n - step + 1)) step=1 # past the end: walk the last stride
    continue
  fi
  if [ "$rc" = 0 ]; then
    n=$((n + 1)) # an allocation the program does without
    continue
  fi
  clue=$(sed -n "s/^clue:'\(.*\)'\$/\1/p" stdout)
  if [ "$rc" = 1 ] && grep -q '^lzss: out of memory' stdout; then
    clue=lzss # the codec's own way out, status 1 (it is the tool's too)
  else
    [ "$rc" = 10 ] && grep -qx 'no mem' stdout && [ -n "$clue" ] ||
      fail "allocation $n: status $rc, printed: $(cat stdout)"
  fi
  case "$seen" in
  *"|$clue|"*) step=$((step * 2)) ;; # a site met before: stride on
  *)
    if [ "$step" -gt 1 ]; then
      # A new site somewhere in the last stride: walk it one by one.
      n=$((n - step + 1)) step=1
      continue
    fi
    seen="$seen|$clue|"
    sites=$((sites + 1))
    echo "allocation $n: $clue"
    ;;
  esac
  n=$((n + step))
  [ "$n" -lt 100000 ] || fail "no end to the allocations"
done
[ "$sites" -ge 8 ] || fail "only $sites allocation sites reached"
echo "ok: $sites sites, the game needs $n allocations"
