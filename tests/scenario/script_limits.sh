# What ZEP_SCRIPT may be and where its dumps and shots may go: only a
# regular file is a script (a directory, a device or a FIFO is refused at
# once, without reading it), a line holds at most 4096 bytes and a script
# at most 10 million commands; dump, shot, exitdump and dumpmono write a
# name in the home or a path below the home or the current directory, and
# a script that would write anywhere else is refused before it runs.
# Status 2 and one line naming the script (and its line) for each refusal.
outside=$(mktemp -d "${TMPDIR:-/tmp}/zep-outside.XXXXXX") # neither the home nor the current directory
elsewhere=$(mktemp -d "${TMPDIR:-/tmp}/zep-cwd.XXXXXX")   # the current directory of one run
trap 'rm -rf "$ZEP_HOME" "$outside" "$elsewhere"' EXIT
mkdir dir shots
mkfifo fifo
long=$(head -c 4095 /dev/zero | tr '\0' x)
printf 'wait 1\n#%s\nclose\n' "$long" > longest.script # a line of exactly 4096 bytes
printf 'wait 1\n#x%s\nclose\n' "$long" > toolong.script
yes 'wait 0' | head -n 10000001 > many.script

# run NAME SCRIPT STATUS TEXT [DIR]: the game on the script file (from DIR,
# the home by default) ends with STATUS, and TEXT (a fixed string, may be
# empty) is on its standard error.
run() {
  (cd "${5:-$ZEP_HOME}" && timeout 60 env ZEP_SCRIPT="$2" "$ZEP" > "$ZEP_HOME/stdout" 2> "$ZEP_HOME/stderr")
  local rc=$?
  [ "$rc" = "$3" ] || fail "$1: status $rc, not $3: $(cat stderr)"
  [ -z "$4" ] || grep -qF -- "$4" stderr || fail "$1: no '$4' in: $(cat stderr)"
}
# text NAME SCRIPTTEXT STATUS TEXT [DIR]: the same with the script's text.
text() {
  printf '%s\n' "$2" > "$ZEP_HOME/$1.script"
  run "$1" "$ZEP_HOME/$1.script" "$3" "$4" "${5:-}"
}

run directory "$ZEP_HOME/dir" 2 "zep: the script $ZEP_HOME/dir is not a regular file"
run device /dev/zero 2 "zep: the script /dev/zero is not a regular file"
run fifo "$ZEP_HOME/fifo" 2 "zep: the script $ZEP_HOME/fifo is not a regular file"
run missing "$ZEP_HOME/nothing" 2 "zep: cannot read the script $ZEP_HOME/nothing"
run longest-line longest.script 0 ""
run too-long-line toolong.script 2 "zep: script toolong.script, line 2: longer than 4096 bytes"
run too-many many.script 2 "zep: script many.script, line 10000001: more than 10000000 commands"

refused="writes only below the home or the current directory"
#    name          script                                 status  text
text dump-up       'dump ../x.bin'                        2 "line 1: dump $refused, not to '../x.bin'"
text shot-in-out   'wait 1
shot shots/../../x.png'                                   2 "line 2: shot $refused, not to 'shots/../../x.png'"
text exitdump-abs  "exitdump $outside/x.bin"              2 "line 1: exitdump $refused, not to '$outside/x.bin'"
text dumpmono-abs  "dumpmono $outside/mono.bin"           2 "line 1: dumpmono $refused"
text home-abs      "dump $ZEP_HOME/shots/a.bin"           0 ""
text home-plain    'shot shots/b.png
dumpmono c.bin'                                           0 ""
text cwd-abs       "exitdump $elsewhere/d.bin"            0 "" "$elsewhere"
text dots-in-name  'dump shots/..e.bin'                   0 ""

[ -z "$(ls -A "$outside")" ] || fail "something was written outside: $(ls "$outside")"
for f in shots/a.bin shots/b.png c.bin "$elsewhere/d.bin" shots/..e.bin; do
  [ -s "$f" ] || fail "no $f"
done
echo ok
