# In the window (on a virtual X display): the host pointer lands on the
# picture pixel it is over, through the window's 4:3 placing and borders,
# at several window sizes, among them the whole 1280 x 1024 screen.  A
# click on the title's PLAY button starts a game; one just outside its
# rectangle does not.  Each run ends with Esc (in play or at the title), and
# the debug log tells which.  The desktop's cursor shows over the picture
# only while the game draws no arrow of its own (XFixes' cursor image).
command -v Xvfb > /dev/null && command -v xdotool > /dev/null ||
  fail "Xvfb and xdotool are needed (make deps installs them)"

start_xvfb 1280x1024
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
unset ZEP_VIDEO

# in_play: a game has started.
in_play() { grep -q 'initwave(); wave 1' debug.out 2> /dev/null; }

# click_at W H PX PY: runs the game in a W x H window, clicks over picture
# pixel (PX, PY) once the title waits, then presses Esc; sets played to yes
# or no.
click_at() {
  rm -f debug.out zep.ini # the choice starts at A
  printf 'wait 2000\nclose\n' > script.txt
  _DEBUG=5 ZEP_SCRIPT=$ZEP_HOME/script.txt timeout 60 "$ZEP" > stdout 2> stderr &
  local pid=$!
  zep_window
  xdotool windowsize --sync "$win" "$1" "$2"
  # the title has faded in and put the pointer on PLAY once it takes keys
  press_until b abc_is 1 || fail "window ${1}x$2: the title never took a key: $(cat stderr)"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # where the picture sits: the largest 4:3 rectangle, centred
  local dw=$WIDTH dh=$((WIDTH * 3 / 4))
  if [ $dh -gt $HEIGHT ]; then dh=$HEIGHT; dw=$((HEIGHT * 4 / 3)); fi
  local x=$(( (WIDTH - dw) / 2 + ((2 * $3 + 1) * dw) / 640 ))
  local y=$(( (HEIGHT - dh) / 2 + ((2 * $4 + 1) * dh) / 400 ))
  # the pointer goes where the host's goes once that moves
  xdotool mousemove --sync --window "$win" $((x + 5)) $((y + 5))
  xdotool mousemove --sync --window "$win" $x $y
  xdotool click --window "$win" 1
  # Two rounds of the title's loop after the click: the first may be the
  # one that took the click, and once the second has run, a game has
  # started or never will.  Then Esc, in play or at the title, until the
  # game has gone (play takes one key of those typed meanwhile a frame).
  press_until c 'abc_is 2 || in_play' || fail "window ${1}x$2: the title never took a key after the click"
  press_until a 'abc_is 0 || in_play' || fail "window ${1}x$2: the title never took a key after the click"
  press_until Escape gone || fail "window ${1}x$2: Esc did not end the game"
  wait $pid
  rc=$?
  [ "$rc" = 0 ] || fail "window ${1}x$2: status $rc"
  played=no
  grep -q 'initwave(); wave 1' debug.out && played=yes
  true
}

#        window     pixel    expected
while read -r w h px py want; do
  click_at $w $h $px $py
  [ "$played" = "$want" ] || fail "window ${w}x$h, pixel $px,$py: played=$played"
done <<'EOF'
960 720 74 96 yes
700 400 25 87 yes
700 400 23 96 no
500 600 122 104 yes
500 600 74 106 no
1280 1024 24 86 yes
1280 1024 74 85 no
EOF

# cursor_shown WHAT YES|NO: the desktop's cursor image, with the host
# pointer over the picture, comes to have visible pixels (YES) or none (NO)
# within half a minute.  Callers first wait until the game has acted on
# their key, so a NO is not seen before the screen it is about.
cursor_shown() {
  local i w h visible shown
  for i in $(seq 150); do
    xdotool mousemove --window "$win" $((400 + i % 2 * 10)) 300
    read -r w h visible < <("$XPEEK" cursor) || fail "$1: xpeek cannot read the cursor"
    shown=no
    [ "$visible" -gt 0 ] && shown=yes
    [ "$shown" = "$2" ] && return 0
    sleep 0.2
  done
  fail "$1: the desktop's cursor shown=$shown (${w}x$h, $visible pixels)"
}

# key_redraws KEY: presses KEY and waits until the window's picture changes.
key_redraws() {
  "$XPEEK" grab "$win" before.png || fail "xpeek cannot grab the window"
  xdotool key --window "$win" "$1"
  until_true '"$XPEEK" grab "$win" after.png && ! cmp -s before.png after.png' ||
    fail "$1 changed nothing in the window"
}

# Play draws no arrow; the hall of fame (F2) does, and keeps it through its
# redraws (Down and Up scroll, W and T switch a column); back in play the
# cursor shows again.
printf 'wait 2000\nclose\n' > script.txt
rm -f zep.ini debug.out
_DEBUG=5 ZEP_SCRIPT=$ZEP_HOME/script.txt timeout 60 "$ZEP" > stdout 2> stderr &
pid=$!
zep_window
press_until b 'abc_is 1' || fail "the title never took a key: $(cat stderr)"
cursor_shown "the title" no
xdotool key --window "$win" Return
until_true in_play || fail "Enter at the title started no game"
cursor_shown "play" yes
key_redraws F2
cursor_shown "the hall of fame" no
for k in Down Up w t; do
  key_redraws $k
  cursor_shown "the hall of fame after $k" no
done
key_redraws Escape
cursor_shown "play after the hall of fame" yes
xdotool key --window "$win" Escape
wait $pid
rc=$?
[ "$rc" = 0 ] || fail "hall of fame in the window: status $rc"
echo ok
