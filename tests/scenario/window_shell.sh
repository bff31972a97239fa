# While the DOS shell (F9) runs in the terminal, the terminal has the
# keyboard: keys typed into the game's window meanwhile are not the game's,
# and after exit the game goes on as if they had never been typed.  Here
# F9 at the title, then Enter and Space into the window while the
# interpreter runs; Enter at the title would start a game.
command -v Xvfb > /dev/null && command -v xdotool > /dev/null ||
  fail "Xvfb and xdotool are needed (make deps installs them)"
here=$(dirname "$scenario")
start_xvfb
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
unset ZEP_VIDEO

# The interpreter: says it is there, and leaves a few seconds later.
printf '#!/bin/sh\necho shell up\ntouch in_shell\nsleep 3\ntouch left_shell\n' > slow.sh
chmod +x slow.sh
printf 'wait 30\npress f9\n' > f9.txt
env _DEBUG=5 HOME="$ZEP_HOME" COMSPEC="$ZEP_HOME/slow.sh" ZEP_SCRIPT="$ZEP_HOME/f9.txt" \
  python3 "$here/pty_run.py" 'shell up' '' terminal.log "$ZEP" &
pid=$!
for _ in $(seq 300); do
  [ -e in_shell ] && break
  sleep 0.1
done
[ -e in_shell ] || fail "the interpreter never ran: $(cat -v terminal.log 2> /dev/null)"
win=$(xdotool search --name '^Zep' 2> /dev/null | head -1)
[ -n "$win" ] || fail "no window on $DISPLAY"
# The player clicks the window and types there.
xdotool windowfocus "$win" 2> /dev/null
for k in Return space Return; do
  xdotool key $k
  sleep 0.2
done
# Back at the title, Esc ends the game there (the title takes keys once it
# has faded in).
for _ in $(seq 300); do
  [ -e left_shell ] && break
  sleep 0.1
done
press_until Escape gone || fail "Esc at the title did not end the game"
wait $pid
rc=$?
[ "$rc" = 0 ] || fail "status $rc: $(cat -v terminal.log)"
[ "$(tail -1 debug.out)" = 'init_greet(): quit key' ] ||
  fail "keys typed during the shell were acted on: $(tail -4 debug.out)"
echo ok
