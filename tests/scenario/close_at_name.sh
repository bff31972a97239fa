# Closing at the name prompt keeps the game, as Esc there does: the entry
# is saved under the name typed so far (a default name when none is
# typed), the game is counted, and the program ends with status 0.  Each
# row: how the program is told to end (the script's close, which is what
# closing the window does, or SIGTERM or SIGHUP from outside) and the name
# typed.  Closing anywhere else ends the program as before: at the title
# nothing is written.
here=$(dirname "$scenario")
rows='close Half
close -
SIGTERM Half
SIGHUP Half
SIGTERM -'
dump_bytes=68769
while read -r how typed; do
  row="$how '$typed'"
  zero_table zepc.dat
  rm -f typed.bin
  script="$short_game"
  [ "$typed" != - ] && script="$script
type $typed"
  script="$script
wait 5
dump typed.bin"
  if [ "$how" = close ]; then
    run_zep "$script
close" _DEBUG=5
  else
    # Long enough a wait at the prompt for the signal to come in.
    printf '%s\nwait 100000000\n' "$script" > script.txt
    _DEBUG=5 ZEP_SCRIPT="$ZEP_HOME/script.txt" timeout 120 "$ZEP" > stdout 2> stderr &
    pid=$!
    for i in $(seq 600); do
      [ "$(stat -c %s typed.bin 2> /dev/null)" = $dump_bytes ] && break
      sleep 0.05
    done
    [ "$(stat -c %s typed.bin 2> /dev/null)" = $dump_bytes ] || fail "$row: never at the prompt"
    kill -s "${how#SIG}" "$pid"
    wait "$pid"
    rc=$?
  fi
  [ "$rc" = 0 ] || { cat stderr; fail "$row: status $rc"; }
  "$ZEPTOOL" screentext typed.bin | grep -q 'Please enter your name:' || fail "$row: not at the name prompt"
  "$ZEPTOOL" hisc dump zepc.dat > dump.txt || fail "$row: no score file"
  grep -q 'games played 1$' dump.txt || { cat dump.txt; fail "$row: the game was not counted"; }
  name=$(sed -n "s/^hisc_hall(60): rank 1, name '\(.*\)'\$/\1/p" debug.out)
  if [ "$typed" = - ]; then
    [ -n "$name" ] && grep -qF "\"$name\"" "$here/../../hiscore/hall.cpp" || fail "$row: '$name' is not a default name"
  else
    [ "$name" = "$typed" ] || fail "$row: saved as '$name'"
  fi
  grep -Eq "^ +1\. +[1-9][0-9]* +1  $name " dump.txt || { cat dump.txt; fail "$row: no entry"; }
done <<< "$rows"

# The same in the window (on a virtual display): the window's close, as a
# window manager's close button sends it, once the name is typed.
start_xvfb 800x600
zero_table zepc.dat
rm -f typed.bin
printf '%s\ntype Half\nwait 5\ndump typed.bin\nwait 100000\n' "$short_game" > script.txt
# The headless runs' clock, so that the short game ranks as it does there.
ZEP_CLOCK=946684800 ZEP_VIDEO=sdl SDL_AUDIODRIVER=dummy _DEBUG=5 ZEP_SCRIPT="$ZEP_HOME/script.txt" timeout 120 "$ZEP" > stdout 2> stderr &
pid=$!
for i in $(seq 1200); do
  [ "$(stat -c %s typed.bin 2> /dev/null)" = $dump_bytes ] && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.05
done
[ "$(stat -c %s typed.bin 2> /dev/null)" = $dump_bytes ] || { cat stderr; fail "window: never at the prompt"; }
zep_window
python3 "$here/wm_close.py" "$win" || fail "window: the close was not sent"
wait "$pid"
rc=$?
[ "$rc" = 0 ] || { cat stderr; fail "window: status $rc"; }
grep -q "^hisc_hall(60): rank 1, name 'Half'\$" debug.out || fail "window: saved as $(grep 'hisc_hall(60)' debug.out)"
"$ZEPTOOL" hisc dump zepc.dat | grep -Eq "^ +1\. +[1-9][0-9]* +1  Half " || fail "window: no entry"

# At the title a close ends the program at once; SIGTERM there too.
rm -f zepc.dat
zero_table zepc.dat
cp zepc.dat before.dat
printf 'wait 20\ndump title.bin\nwait 100000000\n' > script.txt
ZEP_SCRIPT="$ZEP_HOME/script.txt" timeout 120 "$ZEP" > stdout 2> stderr &
pid=$!
for i in $(seq 600); do
  [ "$(stat -c %s title.bin 2> /dev/null)" = $dump_bytes ] && break
  sleep 0.05
done
[ "$(stat -c %s title.bin 2> /dev/null)" = $dump_bytes ] || fail "title: never there"
kill -TERM "$pid"
wait "$pid"
rc=$?
[ "$rc" = 0 ] || fail "title: status $rc after SIGTERM"
cmp -s zepc.dat before.dat || fail "title: the score file was written"
echo ok
