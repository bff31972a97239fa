# Esc during play ends with status 0 through the exit path; the debug log
# records the start-up.

run_zep 'wait 20
press enter
wait 60
press esc
wait 10' _DEBUG=5
[ "$rc" = 0 ] || fail "Esc: status $rc"
grep -q 'initwave(); wave 1' debug.out || fail "Esc: the game had not started"
[ -s debug.out ] || fail "no debug.out"
head -c 1 debug.out | od -An -tu1 | grep -q 12 || fail "debug.out does not start with a form feed"
grep -q 'sizeof( OBJ) = ' debug.out || fail "no OBJ size line"

# A log file named in _DEBUG.
run_zep 'wait 5' "_DEBUG=5,mylog.txt"
[ -s mylog.txt ] || fail "no log in the named file"

# Closing the window (script close) ends with status 0 and keeps the
# settings file.
run_zep 'wait 30
close'
[ "$rc" = 0 ] && [ "$(stat -c %s zep.ini)" = 698 ] || fail "close: status $rc"
echo ok
