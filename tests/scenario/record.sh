# ZEP_RECORD writes what the game receives as a script; played back it
# gives the same game: same log, same last screen.
run_zep 'wait 20
press enter
wait 60
down up
wait 3
up up
wait 30
down left
wait 10
up left
mouse 100 50
wait 500
press f10
wait 60
press space
wait 60
mouse 40 20
click left
wait 40
press esc
wait 10
exitdump first.dump' _DEBUG=5 ZEP_CLOCK=1234567 ZEP_RECORD=rec.script
[ "$rc" = 0 ] || fail "recording run: status $rc"
grep -q '^clock 1234567$' rec.script || fail "no clock in the recording"
grep -q '^down up$' rec.script && grep -q '^mouse 100 50$' rec.script && grep -q '^mousedown left$' rec.script ||
  fail "recording lacks events: $(cat rec.script)"
mv debug.out first.log
rm -f zepc.dat zep.dat zep.ini # the replay starts from the same files

printf 'exitdump second.dump\n' >> rec.script
env _DEBUG=5 ZEP_SCRIPT="$ZEP_HOME/rec.script" "$ZEP" > stdout 2> stderr
rc=$?
[ "$rc" = 0 ] || fail "replay: status $rc"
cmp -s first.dump second.dump || fail "replay: the last screen differs"
cmp -s first.log debug.out || { diff first.log debug.out | head; fail "replay: the log differs"; }
echo ok
