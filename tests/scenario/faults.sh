# The game plays without the machine's optional parts: no mouse driver, no
# expanded memory, neither; and in a window, no sound device.
game='wait 20
press enter
wait 80
down up
wait 3
up up
wait 40
press f10
wait 60
press space
wait 40
press esc
wait 10'
for setting in ZEP_MOUSE=0 ZEP_EMS=0 "ZEP_MOUSE=0 ZEP_EMS=0"; do
  rm -f zepc.dat debug.out
  run_zep "$game" _DEBUG=5 $setting
  [ "$rc" = 0 ] || fail "$setting: status $rc"
  grep -q 'initwave(); wave 1' debug.out || fail "$setting: no game"
  [ -s zepc.dat ] || fail "$setting: no score file"
done

if command -v Xvfb > /dev/null && command -v xdotool > /dev/null; then
  start_xvfb 800x600
  printf '%s\nclose\n' "$game" > window.txt
  rm -f debug.out
  env ZEP_VIDEO=sdl SDL_AUDIODRIVER=no-such-driver _DEBUG=5 \
    ZEP_SCRIPT="$ZEP_HOME/window.txt" "$ZEP" > stdout 2> stderr
  rc=$?
  stop_xvfb
  [ "$rc" = 0 ] || fail "no sound device: status $rc: $(cat stderr)"
  grep -q 'initwave(); wave 1' debug.out || fail "no sound device: no game"
fi
echo ok
