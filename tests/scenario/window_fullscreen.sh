# Alt+Enter on an X display without a window manager (Xvfb at 1280 x
# 1024): the window itself covers the screen and the picture fills it at
# 4:3, then the window comes back to its place and size with the picture
# whole.  In each state the display's pixels are held against F12's shot of
# the same moment: every screen pixel where it lands in the largest 4:3
# rectangle, black around it.  Twice round, and once more starting full
# screen (ZEP_FULLSCREEN=1).
command -v xdotool > /dev/null || fail "xdotool is needed (make deps installs it)"
start_xvfb 1280x1024
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
unset ZEP_VIDEO

shots=0
# geometry_is GEOMETRY: the window's place and size are GEOMETRY (X,Y WxH).
geometry_is() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$X,$Y ${WIDTH}x$HEIGHT" = "$1" ]
}

# shows WHERE GEOMETRY: the window's place and size are GEOMETRY, and WHERE
# (the window, or root for the whole screen) shows the game's screen whole.
shows() {
  until_true geometry_is "'$2'" ||
    fail "$state: the window is at $X,$Y ${WIDTH}x$HEIGHT, not $2"
  local id=$win i matched total border
  [ "$1" = screen ] && id=root
  # The picture follows the window's new size at its next frame: a few
  # rounds of F12's shot against the display until they agree.
  for i in $(seq 10); do
    shots=$((shots + 1))
    local shot=$(printf 'zep%04d.png' $shots)
    xdotool key --window "$win" F12
    until_true "[ -s $shot ]" || fail "$state: F12 wrote no $shot"
    "$XPEEK" grab $id "$state.png" || fail "$state: xpeek cannot grab"
    read -r matched total border < <("$XPEEK" match $id "$shot") || fail "$state: no $shot"
    # The title's few moving pixels may have moved between the shot and the
    # look; a cropped or misplaced picture differs in most of them.
    [ "$matched" -ge 63000 ] && [ "$border" = black ] && return 0
  done
  fail "$state: $matched of $total screen pixels in place, border $border (see $state.png)"
}

# alt_enter STATE: Alt+Enter.
alt_enter() {
  xdotool key --window "$win" alt+Return
  state=$1
}

printf 'wait 2000\nclose\n' > script.txt
ZEP_SCRIPT=$ZEP_HOME/script.txt timeout 90 "$ZEP" > stdout 2> stderr &
pid=$!
zep_window
press_until b 'abc_is 1' || fail "the title never took a key: $(cat stderr)"
state=windowed
shows window "160,152 960x720"
for round in 1 2; do
  alt_enter full-$round
  shows screen "0,0 1280x1024"
  alt_enter windowed-$round
  shows window "160,152 960x720"
done
xdotool key --window "$win" Escape
wait $pid
rc=$?
[ "$rc" = 0 ] || fail "status $rc: $(cat stderr)"

rm -f zep0*.png zep.ini # the title takes keys once zep.ini says B
ZEP_FULLSCREEN=1 ZEP_SCRIPT=$ZEP_HOME/script.txt timeout 90 "$ZEP" > stdout 2> stderr &
pid=$!
shots=0
zep_window
press_until b 'abc_is 1' || fail "the title never took a key: $(cat stderr)"
state=started-full
shows screen "0,0 1280x1024"
alt_enter started-windowed
shows window "160,152 960x720"
xdotool key --window "$win" Escape
wait $pid
rc=$?
[ "$rc" = 0 ] || fail "started full screen: status $rc: $(cat stderr)"
echo ok
