# The virtual PC as a user meets it: keys from a script reach the BIOS with
# their characters, an unusable home is reported and the game goes on, the
# tool takes names as given, a failure shows on the window's text screen.

# A pause ends with P and with Space, as from a keyboard.
for key in p space; do
  run_zep "wait 20
press enter
wait 60
press p
wait 20
press $key
wait 20
press esc
wait 5" _DEBUG=5
  [ "$rc" = 0 ] || fail "pause with $key: status $rc"
  grep -q 'game_pause(): going on' debug.out || fail "the pause did not end with $key"
  rm -f debug.out
done

# A home that is a file: one warning, and the game still plays.
touch afile
run_zep 'wait 20
press enter
wait 30
press esc
wait 5' ZEP_HOME="$ZEP_HOME/afile"
[ "$rc" = 0 ] || fail "home is a file: status $rc"
[ "$(grep -c 'will not be saved' stderr)" = 1 ] || fail "home is a file: no single warning: $(cat stderr)"

# The tool reads the current directory, never the game's home or the
# program's folder: a picture that is not here is not found.
mkdir -p empty && (cd empty && "$ZEPTOOL" lcr decode w1.lcr x.png > ../tool.out 2>&1)
tool_rc=$?
[ "$tool_rc" != 0 ] || fail "zeptool decoded a w1.lcr that is not in the current directory"
grep -q 'w1.lcr' tool.out || fail "zeptool's message does not name the file: $(cat tool.out)"
[ ! -e empty/x.png ] || fail "zeptool wrote x.png"

# A missing data file in a window run: the message is on the text screen
# the window shows (a virtual display; skipped where there is none to run).
if command -v Xvfb > /dev/null; then
  mkdir -p bare && cp "$ZEP" bare/zep
  Xvfb -displayfd 3 -screen 0 800x600x24 3> xvfb.fd > /dev/null 2>&1 &
  xvfb=$!
  for i in $(seq 50); do [ -s xvfb.fd ] && break; sleep 0.1; done
  display=":$(cat xvfb.fd)"
  printf 'exitdump end.dump\nwait 5\n' > script.txt
  env ZEP_VIDEO=sdl DISPLAY="$display" SDL_AUDIODRIVER=dummy ZEP_SCRIPT="$ZEP_HOME/script.txt" bare/zep \
    > stdout 2> stderr
  rc=$?
  stop_xvfb
  [ "$rc" = 30 ] || fail "missing data in a window: status $rc, $(cat stderr)"
  [ "$(byte 68768 end.dump)" = 3 ] || fail "missing data: not in text mode"
  tail -c 4001 end.dump | head -c 4000 | tr -d '\000-\037' | grep -q 'file not found' ||
    fail "missing data: the message is not on the text screen"
else
  echo "no Xvfb: window run skipped"
fi
echo ok
