# A score save that fails half-way (the disk fills up) leaves the old file
# whole, says so once on stderr, and leaves no stray file behind; the
# settings file is kept the same way.  A home the game may read but not
# write loses nothing either.
game="$hold_up_game"'
type Keeper
wait 5
press enter
wait 40
press esc
wait 20
close'
run_zep "$game" ZEP_CLOCK=1000005
[ "$rc" = 0 ] && [ -s zepc.dat ] || fail "first game: status $rc"
"$ZEPTOOL" hisc dump zepc.dat | grep -q ' Keeper ' || fail "first game: no entry"
# The settings as zeptool reads them: the game's defaults, Classic mode.
"$ZEPTOOL" cfg dump zep.ini > cfg.txt || fail "zeptool cfg dump"
grep -q '698 bytes, a settings file$' cfg.txt && grep -qx 'mode      0 (Classic)' cfg.txt \
  && grep -qx 'keys       75 77 72 80 56 29' cfg.txt || { cat cfg.txt; fail "cfg dump"; }
"$ZEPTOOL" cfg dump zepc.dat | grep -q 'not a settings file' || fail "cfg dump of a score file"
"$ZEPTOOL" cfg --help | grep -q '^usage: zeptool cfg dump FILE' || fail "cfg --help"
cp zepc.dat kept.dat
cp zep.ini kept.ini

# Room for a few bytes only: every save of the run fails.
run_zep "$game" ZEP_CLOCK=1000006 ZEP_DISK_FULL=5000
[ "$rc" = 0 ] || fail "full disk: status $rc"
cmp -s zepc.dat kept.dat || fail "full disk: the score file changed"
cmp -s zep.ini kept.ini || fail "full disk: the settings file changed"
[ "$(grep -c 'cannot save the high scores' stderr)" = 1 ] || { cat stderr; fail "full disk: not said once"; }
grep -q 'zepc.dat' stderr || fail "full disk: message does not name the file"
ls | grep -Eq '^(zepc\.dat|zep\.ini)\.' && fail "full disk: stray files $(ls)"

# A read-only home: the game plays, says once that it cannot keep files,
# and both files stay as they were.  Root writes anywhere, so as root the
# game runs as nobody (game_for_nobody).
printf '%s\n' "$game" > script.txt
out=$(mktemp -d)
as=()
[ "$(id -u)" = 0 ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
game_for_nobody
chmod 0555 "$ZEP_HOME"
"${as[@]}" env ZEP_CLOCK=1000007 ZEP_SCRIPT="$ZEP_HOME/script.txt" LSAN_OPTIONS="$lsan" "$game_bin" \
  > "$out/stdout" 2> "$out/stderr"
rc=$?
chmod 0755 "$ZEP_HOME"
[ "$rc" = 0 ] || { cat "$out/stderr"; fail "read-only home: status $rc"; }
cmp -s zepc.dat kept.dat || fail "read-only home: the score file changed"
cmp -s zep.ini kept.ini || fail "read-only home: the settings file changed"
[ "$(grep -c 'cannot keep files in' "$out/stderr")" = 1 ] || { cat "$out/stderr"; fail "read-only home: not said once"; }
rm -rf "$out"

# With room again the next game is saved.
run_zep "$game" ZEP_CLOCK=1000001
"$ZEPTOOL" hisc dump zepc.dat | grep -q 'games played 2$' || fail "after: counter"
[ -s stderr ] && fail "after: $(cat stderr)"
echo ok
