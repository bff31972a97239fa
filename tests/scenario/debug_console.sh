# The debug console's devices: a serial port on a pseudo-terminal, the
# monochrome screen (in memory headless, in a window of its own on a
# display), and values of _DEBUG that make no sense.

# _DEBUG=4,2,9600: COM2 at 9600 baud, the log with ANSI cursor codes.
python3 - "$ZEP" <<'PY' || fail "serial console"
import os, pty, select, subprocess, sys, termios, time
master, slave = pty.openpty()
name = os.ttyname(slave)
script = os.path.join(os.environ["ZEP_HOME"], "serial.txt")
open(script, "w").write("wait 20\n")
env = dict(os.environ, _DEBUG="4,2,9600", ZEP_COM2=name, ZEP_SCRIPT=script)
game = subprocess.Popen([sys.argv[1]], env=env, stdout=subprocess.DEVNULL)
got = b""
speed = None
while game.poll() is None or select.select([master], [], [], 0)[0]:
    if select.select([master], [], [], 0.05)[0]:
        got += os.read(master, 4096)
    if speed is None and b"\x1b[2J" in got:
        speed = termios.tcgetattr(slave)[5]  # the line as the game set it
if game.returncode != 0:
    sys.exit("status %d" % game.returncode)
if b"\x1b[2J\x1b[0;37;40m\x1b[?7h" not in got:
    sys.exit("no clear sequence: %r" % got[:80])
if b"sizeof( OBJ) = " not in got or b"\x1b[3;1H" not in got:
    sys.exit("no start-up lines with cursor codes: %r" % got[:200])
if speed != termios.B9600:
    sys.exit("line speed %r, not 9600" % speed)
PY

# _DEBUG=1 headless: the monochrome screen holds the log.
run_zep 'wait 10
dumpmono mono.bin' _DEBUG=1
[ "$rc" = 0 ] && [ "$(stat -c %s mono.bin)" = 4000 ] || fail "dumpmono: status $rc"
tr -d '\000-\037' < mono.bin | grep -q 'sizeof( OBJ) = ' || fail "the log is not on the monochrome screen"

# Nonsense never crashes: the console falls back or drops what it cannot write.
for v in 'x' '' '4,0' '4,9' '4,2,0' '4,1,999999' '5,/no/such/dir/log' '77'; do
  run_zep 'wait 5' "_DEBUG=$v"
  [ "$rc" = 0 ] || fail "_DEBUG='$v': status $rc"
done

# On a display the monochrome screen opens a window of its own.
if command -v Xvfb > /dev/null && command -v xwininfo > /dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x800x24 3> xvfb.fd > /dev/null 2>&1 &
  xvfb=$!
  for i in $(seq 50); do [ -s xvfb.fd ] && break; sleep 0.1; done
  display=":$(cat xvfb.fd)"
  # The game stays until the window has been seen (or a generous while
  # has passed), then is told to end as closing its window does.
  printf 'wait 100000000\n' > mono.txt
  env ZEP_VIDEO=sdl DISPLAY="$display" SDL_AUDIODRIVER=dummy _DEBUG=1 ZEP_SCRIPT="$ZEP_HOME/mono.txt" "$ZEP" \
    > stdout 2> stderr &
  game=$!
  found=
  for i in $(seq 300); do
    DISPLAY="$display" xwininfo -root -tree 2> /dev/null | grep -q '"Zep - monochrome screen"' && found=1 && break
    sleep 0.1
  done
  kill -TERM $game
  wait $game
  rc=$?
  stop_xvfb
  [ -n "$found" ] || fail "_DEBUG=1 opened no second window"
  [ "$rc" = 0 ] || fail "_DEBUG=1 in a window: status $rc"
else
  echo "no Xvfb or xwininfo: window check skipped"
fi
echo ok
