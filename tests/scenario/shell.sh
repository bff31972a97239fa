# F9 during play opens the command interpreter in the terminal the game was
# started from; typing exit brings the game back with its picture and
# palette.  The game runs in a pseudo-terminal of its own (pty_run.py), which
# types "exit" once the interpreter's prompt shows there.
#
# Headless, the virtual clock stands still while the interpreter runs, so
# the game goes on exactly where it left off: a run with the shell must show
# the very same picture and palette as a run that never pressed F9, both
# just before F9 and a while after it.
here=$(dirname "$scenario")
clock=1000000
dump_pic=64768               # a dump's picture and DAC: its first 64000 + 768 bytes
text_at=$dump_pic            # then the 80 x 25 text screen, character and attribute
mode_at=$((dump_pic + 4000)) # then the mode
prompt_line='Type <Exit> to return...'

script='wait 5
press enter
wait 40
press enter
wait 40
press enter
wait 120
dump before.dmp
press f9
wait 40
dump after.dmp
close'
printf '%s\n' "$script" > f9.txt
printf '%s\n' "$script" | grep -v '^press f9$' > nof9.txt

# Interpreters that say which of them ran, then are the plain sh.
for name in comspec user; do
  printf '#!/bin/sh\necho %s > used\nexec /bin/sh "$@"\n' $name > $name.sh
  chmod +x $name.sh
done
printf 'not a program\n' > notexec.com
chmod 644 notexec.com

# row N DUMP: the characters of text row N (0-based) of a dump, trailing blanks cut.
row() {
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); o = int(sys.argv[2]) + int(sys.argv[3]) * 160
print(d[o:o + 160:2].decode("latin-1").rstrip())' "$2" $text_at "$1"
}
# same_picture A B: video memory and DAC alike.
same_picture() { cmp -s <(head -c $dump_pic "$1") <(head -c $dump_pic "$2"); }

# The picture without F9, for each memory the picture can be parked in.
for ems in 40 0; do
  env ZEP_EMS=$ems ZEP_CLOCK=$clock ZEP_SCRIPT="$ZEP_HOME/nof9.txt" "$ZEP" < /dev/null > stdout 2> stderr
  rc=$?
  [ "$rc" = 0 ] && [ -s after.dmp ] || fail "no F9, ZEP_EMS=$ems: status $rc"
  mv before.dmp ref$ems.before.dmp
  mv after.dmp ref$ems.after.dmp
done

# in_terminal NAME EXPECT [ENV ARGUMENTS...]: the game with F9 in a terminal,
# "exit" typed when EXPECT shows; then the checks every shell run shares.
in_terminal() {
  local name=$1 expect=$2; shift 2
  rm -f used before.dmp after.dmp
  # HOME too: a bash keeps its history there.
  env "$@" HOME="$ZEP_HOME" ZEP_CLOCK=$clock ZEP_SCRIPT="$ZEP_HOME/f9.txt" \
    python3 "$here/pty_run.py" "$expect" 'exit\n' terminal.log "$ZEP"
  rc=$?
  [ "$rc" != 125 ] || fail "$name: the prompt never showed in the terminal: $(cat -v terminal.log)"
  [ "$rc" = 0 ] || fail "$name: status $rc"
  [ -s after.dmp ] || fail "$name: the game did not go on"
}

# check_back NAME EMS: before F9 and after the shell as without F9, in mode
# 13h, the text screen left as the window showed it during the shell.
check_back() {
  same_picture before.dmp ref$2.before.dmp || fail "$1: the run differs before F9"
  same_picture after.dmp ref$2.after.dmp || fail "$1: picture or palette not as before F9"
  [ "$(byte $mode_at after.dmp)" = 19 ] || fail "$1: not back in mode 13h"
  [ "$(row 0 after.dmp)" = "$prompt_line" ] || fail "$1: the window showed '$(row 0 after.dmp)'"
  [ "$(row 1 after.dmp)" = "$ZEP_HOME>" ] || fail "$1: the window's second line was '$(row 1 after.dmp)'"
}

# COMSPEC names the interpreter; the prompt says how to come back, then the
# directory and ">" as "$p$g" asks, in the host shell's own prompt.
expect="$prompt_line"$'\r\n'"$ZEP_HOME>"
for ems in 40 0; do
  in_terminal "COMSPEC, ZEP_EMS=$ems" "$expect" -u PROMPT ZEP_EMS=$ems COMSPEC="$ZEP_HOME/comspec.sh"
  [ "$(cat used)" = comspec ] || fail "COMSPEC, ZEP_EMS=$ems: ran $(cat used)"
  check_back "COMSPEC, ZEP_EMS=$ems" $ems
done

# A COMSPEC that is no program: the user's shell.  And a user prompt of its
# own: the drive and ">".
in_terminal "SHELL" "$prompt_line"$'\r\n'"C>" ZEP_EMS=40 COMSPEC="$ZEP_HOME/notexec.com" SHELL="$ZEP_HOME/user.sh" \
  PROMPT='$n$g'
[ "$(cat used)" = user ] || fail "COMSPEC not a program: ran $(cat used)"
same_picture after.dmp ref40.after.dmp || fail "SHELL: picture or palette not as before F9"

# Neither is any use: /bin/sh.
in_terminal "/bin/sh" "$expect" -u SHELL -u PROMPT ZEP_EMS=40 COMSPEC="$ZEP_HOME/notexec.com"
[ ! -e used ] || fail "/bin/sh: ran $(cat used)"
same_picture after.dmp ref40.after.dmp || fail "/bin/sh: picture or palette not as before F9"

# No terminal, as when started from a desktop menu: nothing starts, the game
# goes on with its picture.
rm -f used before.dmp after.dmp
env ZEP_EMS=40 ZEP_CLOCK=$clock ZEP_SCRIPT="$ZEP_HOME/f9.txt" COMSPEC="$ZEP_HOME/comspec.sh" "$ZEP" \
  < /dev/null > stdout 2> stderr
rc=$?
[ "$rc" = 0 ] && [ -s after.dmp ] || fail "no terminal: status $rc"
[ ! -e used ] || fail "no terminal: an interpreter ran"
same_picture after.dmp ref40.after.dmp || fail "no terminal: picture or palette not as before F9"
[ -z "$(row 0 after.dmp)" ] || fail "no terminal: the window showed '$(row 0 after.dmp)'"
echo ok
