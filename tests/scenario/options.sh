# The command line.  The game answers --help (or -h: the usage, the keys,
# every setting with its default, the manual) and --version, and refuses
# any other argument with the usage and status 2, all before it opens a
# window or touches its home; zeptool does the same for its own.

# args_case PROGRAM STATUS OUT ERR ARGS...: PROGRAM with ARGS, no display
# and no video setting, ends with STATUS, its standard output matches the
# grep pattern OUT and its standard error ERR ('' for empty).
args_case() {
  local prog=$1 status=$2 out=$3 err=$4 rc
  shift 4
  env -u DISPLAY -u WAYLAND_DISPLAY -u ZEP_VIDEO "$prog" "$@" > stdout 2> stderr
  rc=$?
  [ "$rc" = "$status" ] || fail "$(basename "$prog") $*: status $rc, not $status: $(cat stdout stderr)"
  for f in stdout:"$out" stderr:"$err"; do
    if [ -z "${f#*:}" ]; then
      [ -s "${f%%:*}" ] && fail "$(basename "$prog") $*: ${f%%:*} not empty: $(cat "${f%%:*}")"
    else
      grep -Eq "${f#*:}" "${f%%:*}" || fail "$(basename "$prog") $*: no '${f#*:}' on ${f%%:*}: $(cat "${f%%:*}")"
    fi
  done
}

version=$("$ZEP" --version)
[[ $version =~ ^zep\ [0-9]+\.[0-9]+ ]] || fail "zep --version: '$version'"
[ "$("$ZEPTOOL" --version)" = "zeptool ${version#zep }" ] || fail "zeptool --version: $("$ZEPTOOL" --version)"

args_case "$ZEP" 0 '^usage: zep ' '' --help
args_case "$ZEP" 0 '^usage: zep ' '' -h
args_case "$ZEP" 2 '' "unknown option '--bogus'" --bogus
args_case "$ZEP" 2 '' '^usage: zep ' -x
args_case "$ZEP" 2 '' "takes no arguments: 'game.sav'" game.sav
args_case "$ZEPTOOL" 0 '^usage: zeptool ' '' --help
args_case "$ZEPTOOL" 0 '^usage: zeptool ' '' -h
args_case "$ZEPTOOL" 2 '' "unknown option '-x'" -x
args_case "$ZEPTOOL" 2 '' '^usage: zeptool ' bogus
args_case "$ZEPTOOL" 2 '' '^usage: zeptool '

# The help names every setting with its default, and the manual.
"$ZEP" --help > help.txt
for s in ZEP_SCALE:3 ZEP_FULLSCREEN:0 ZEP_ASPECT:1 ZEP_VOLUME:100; do
  grep -Eq "^  ${s%:*}: .*\(default ${s#*:}\)$" help.txt || fail "--help: no ${s%:*} with default ${s#*:}: $(cat help.txt)"
done
grep -q 'man 6 zep' help.txt || fail "--help does not point to the manual"

# None of that started the game: the home is as lib.sh made it.
[ -z "$(ls -A | grep -v -e '^stdout$' -e '^stderr$' -e '^help.txt$')" ] || fail "the home was touched: $(ls -A)"
echo ok
