# The virtual PC as a user meets it: keys from a script reach the BIOS with
# their characters, an unusable home is reported once and the game goes on,
# a missing data file is reported with the folders searched, a display that
# cannot be opened is named with the cause, the tool takes names as given,
# a failure shows on the window's text screen.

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

# A home that is a file: one warning, and the game still plays, through a
# score that ranks and the save that cannot be made.
touch afile
run_zep "$hold_up_game
type Nowhere
wait 5
press enter
wait 40
press esc
wait 20
close" ZEP_HOME="$ZEP_HOME/afile"
[ "$rc" = 0 ] || fail "home is a file: status $rc"
[ "$(cat stderr)" = "zep: cannot keep files in $ZEP_HOME/afile (not a directory): scores and settings will not be saved" ] ||
  fail "home is a file: not the one warning: $(cat stderr)"
[ ! -s afile ] || fail "home is a file: the file was written"

# A data file that is nowhere: the exit names it, and standard error the
# folders it was looked for in, in order.
mkdir -p bare && cp "$ZEP" bare/zep
for f in zep.gsk zep.gso zepttl.lcr readme.zep; do cp "$(dirname "$ZEP")/$f" bare/; done
printf 'wait 20\npress enter\nwait 30\n' > script.txt
ZEP_SCRIPT="$ZEP_HOME/script.txt" bare/zep > stdout 2> stderr
rc=$?
[ "$rc" = 30 ] || fail "missing w1.lcr: status $rc"
grep -q "clue:'rixfile: w1.lcr'" stdout || fail "missing w1.lcr: no clue: $(cat stdout)"
[ "$(cat stderr)" = "zep: w1.lcr was looked for in $ZEP_HOME, then $ZEP_HOME/bare, then $ZEP_HOME/share/zep" ] ||
  fail "missing w1.lcr: stderr is: $(cat stderr)"

# A display that cannot be opened: one line that names it and says why.
# (A number no X server here has, and no Wayland to fall back on.)
for n in $(seq 77 99); do [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] || break; done
printf 'wait 5\n' > script.txt
env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ZEP_VIDEO=sdl DISPLAY=:$n "$ZEP" > stdout 2> stderr
rc=$?
[ "$rc" = 1 ] || fail "dead display: status $rc"
[ "$(cat stderr)" = "zep: cannot open a window on display :$n: no X server is running there" ] ||
  fail "dead display: stderr is: $(cat stderr)"
# A scripted run hears that it can do without a window.
env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ZEP_VIDEO=sdl DISPLAY=:$n ZEP_SCRIPT="$ZEP_HOME/script.txt" \
  "$ZEP" > stdout 2> stderr
[ "$(cat stderr)" = "zep: cannot open a window on display :$n: no X server is running there (ZEP_VIDEO=headless runs the script without one)" ] ||
  fail "dead display, scripted: stderr is: $(cat stderr)"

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
  rm bare/*.lcr bare/zep.gs?
  start_xvfb 800x600
  printf 'exitdump end.dump\nwait 5\n' > script.txt
  env ZEP_VIDEO=sdl SDL_AUDIODRIVER=dummy ZEP_SCRIPT="$ZEP_HOME/script.txt" bare/zep > stdout 2> stderr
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
