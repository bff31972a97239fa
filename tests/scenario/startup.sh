# The program starts headless, runs its frames and leaves a dump of the
# machine; bad settings and scripts are refused with a message.

run_zep 'wait 40
dump out.bin
close'
[ "$rc" = 0 ] || fail "status $rc"
[ "$(stat -c %s out.bin)" = 68769 ] || fail "dump size $(stat -c %s out.bin)"
[ "$(byte 68768 out.bin)" = 19 ] || fail "mode byte $(byte 68768 out.bin)"
[ -s zep.ini ] || fail "no zep.ini written"

# The script running out closes the program, status 0.
run_zep 'wait 3'
[ "$rc" = 0 ] || fail "end of script: status $rc"

# Bad settings: a message and a non-zero status, never a crash.
for bad in 'ZEP_VIDEO=vga' 'ZEP_CLOCK=yesterday' 'ZEP_CLOCK=-5'; do
  run_zep 'wait 1' "$bad"
  [ "$rc" != 0 ] && [ "$rc" -lt 128 ] || fail "$bad: status $rc"
  grep -q ZEP_ "$ZEP_HOME/stderr" || fail "$bad: no message"
done

run_zep 'wait 1
jump 3'
[ "$rc" = 2 ] || fail "unknown command: status $rc"
grep -q 'line 2' stderr || fail "unknown command: message does not name the line"
run_zep 'press hyperspace'
[ "$rc" = 2 ] && grep -q "unknown key 'hyperspace'" stderr || fail "unknown key not refused"

ZEP_SCRIPT="$ZEP_HOME/nonexistent" "$ZEP" > stdout 2> stderr
rc=$?
[ "$rc" = 2 ] && grep -q 'cannot read the script' stderr || fail "missing script: status $rc"

# A shot is a PNG of the display.
run_zep 'wait 20
shot s.png'
[ "$(head -c 4 s.png | od -An -c | tr -d ' ')" = '211PNG' ] || fail "shot is not a PNG"
echo ok
