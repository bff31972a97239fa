# zep.exe in a window under Wine, on an X display of its own: the title's
# PLAY clicked with the pointer starts a game, and Esc ends it.
source "$(dirname "$scenario")/wine.sh"
command -v Xvfb > /dev/null && command -v xdotool > /dev/null ||
  fail "Xvfb and xdotool are needed (make deps installs them)"
start_xvfb 1024x768
unset ZEP_VIDEO
in_play() { grep -q 'initwave(); wave 1' debug.out 2> /dev/null; }

printf 'wait 4000\nclose\n' > script.txt
_DEBUG=5 ZEP_SCRIPT=$ZEP_HOME/script.txt ZEP_SCALE=2 TMPDIR=$wine_tmp timeout 120 wine "$ZEP_WIN/zep.exe" > stdout 2> stderr &
pid=$!
zep_window
# the title takes keys once it has faded in, with the pointer on PLAY
press_until b abc_is 1 || fail "the title never took a key: $(cat stderr)"
eval "$(xdotool getwindowgeometry --shell "$win")"
# PLAY's middle, picture pixel (74, 96), in the largest 4:3 rectangle,
# centred
dw=$WIDTH dh=$((WIDTH * 3 / 4))
if [ $dh -gt $HEIGHT ]; then dh=$HEIGHT dw=$((HEIGHT * 4 / 3)); fi
x=$(( (WIDTH - dw) / 2 + (149 * dw) / 640 ))
y=$(( (HEIGHT - dh) / 2 + (193 * dh) / 400 ))
xdotool mousemove --sync --window "$win" $((x + 5)) $((y + 5))
xdotool mousemove --sync --window "$win" $x $y
xdotool click --window "$win" 1
until_true in_play || fail "the click on PLAY started no game: $(tail -5 debug.out)"
press_until Escape gone || fail "Esc did not end the game"
wait $pid
rc=$?
[ "$rc" = 0 ] || fail "status $rc: $(cat stderr)"
echo ok
