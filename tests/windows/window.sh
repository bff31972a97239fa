# zep.exe in a window under Wine, on an X display of its own: the title's
# PLAY clicked with the pointer starts a game; F9 opens cmd.exe in a
# console window of its own, with the game's PROMPT, and exit typed there
# goes back to the game.
source "$(dirname "$scenario")/wine.sh"
command -v Xvfb > /dev/null && command -v xdotool > /dev/null ||
  fail "Xvfb and xdotool are needed (make deps installs them)"
start_xvfb 1024x768
unset ZEP_VIDEO
in_play() { grep -q 'initwave(); wave 1' debug.out 2> /dev/null; }

printf 'wait 10000\nclose\n' > script.txt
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

xdotool key --window "$win" F9
until_true 'console=$(xdotool search --name "type EXIT" 2> /dev/null | head -1); [ -n "$console" ]' ||
  fail "F9 opened no console: $(tail -3 debug.out)"
prompt=$(TMPDIR=$wine_tmp winepath -w "$ZEP_HOME/prompt.txt")
# Typed as a player would, into the console once it has the keyboard.
until_true 'xdotool windowfocus "$console" 2> /dev/null && [ "$(xdotool getwindowfocus)" = "$console" ]' ||
  fail "the console never took the keyboard"
xdotool type "echo %PROMPT%> $prompt"
xdotool key Return
until_true '[ -s prompt.txt ]' || fail "the console ran no command"
xdotool type exit
xdotool key Return
until_true "grep -q 'back from the command interpreter, status 0' debug.out" || fail "exit did not come back to the game"
grep -q '^\$P\$G' prompt.txt || fail "the console's PROMPT: $(cat prompt.txt)"
# The keyboard stays with the desktop's last window, which Wine on an X
# server without a window manager does not hand back: the test ends the
# game itself.
kill $pid
wait $pid
echo ok
