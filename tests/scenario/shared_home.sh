# Games that share a home save what each of them did, whatever the others
# do at the same moment.  Three games that end on the same tick, each
# with a name that ranks, all get into the table, and the games counter
# counts all three: in each of 50 rounds.  And a game that starts while
# another switches the mode does not switch it back when it saves.
names=(Ann Bob Cyd)
for n in "${names[@]}"; do
  printf '%s\n' "$short_game
type $n
wait 5
press enter
wait 40
press esc
wait 5
close" > "game_$n.txt"
done
for round in $(seq ${ROUNDS:-50}); do
  zero_table zepc.dat
  pids=()
  for n in "${names[@]}"; do
    ZEP_CLOCK=1000000 ZEP_SCRIPT="$ZEP_HOME/game_$n.txt" "$ZEP" > "stdout_$n" 2> "stderr_$n" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do
    wait "$p" || fail "round $round: a game ended with status $?"
  done
  "$ZEPTOOL" hisc dump zepc.dat > dump.txt || fail "round $round: zeptool"
  grep -q 'games played 3$' dump.txt || { cat dump.txt; fail "round $round: $(grep -o 'games played .*' dump.txt)"; }
  for n in "${names[@]}"; do
    grep -Eq "^ *[0-9]+\. +[1-9][0-9]* +1  $n " dump.txt || { cat dump.txt; fail "round $round: no entry for $n"; }
  done
  ls | grep -Eq '^zepc\.dat\.' && fail "round $round: stray files $(ls)"
done

# The mode.  B reads the settings (Classic) as it starts, and then waits
# for the file's lock, held here, to save them.  Meanwhile A switches to
# Extended and ends: it finds the lock file gone (as a game that has just
# saved leaves it) and takes a new one.  When B goes on, its save keeps
# the mode that A chose, as B changed nothing.
run_zep 'wait 5
close'
[ "$(byte 504 zep.ini)" = 0 ] || fail "settings: not Classic at first"
exec {lock}> zep.ini.lock
flock -x "$lock"
printf 'wait 20\nclose\n' > b.txt
ZEP_SCRIPT="$ZEP_HOME/b.txt" "$ZEP" > stdout_b 2> stderr_b {lock}>&- &
b=$!
waiting() { ls -l "/proc/$b/fd" 2> /dev/null | grep -q 'zep\.ini\.lock$'; }
for i in $(seq 600); do
  waiting && break
  kill -0 "$b" 2> /dev/null || break
  sleep 0.01
done
waiting || fail "settings: B does not wait for the lock"
rm zep.ini.lock
run_zep 'wait 60
press g
wait 20
close'
[ "$rc" = 0 ] && [ "$(byte 504 zep.ini)" = 1 ] || fail "settings: A did not switch to Extended (status $rc)"
exec {lock}>&-
wait "$b" || fail "settings: B ended with status $?"
[ "$(byte 504 zep.ini)" = 1 ] || fail "settings: B switched the mode back to Classic"
[ -e zep.ini.lock ] && fail "settings: the lock file stayed"
echo ok
