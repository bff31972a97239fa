# The score file as the Windows build writes it is the Linux build's, byte
# for byte, and each reads the other's: a ranking game from the same table
# on both, then each plays another game on the table the other wrote.
source "$(dirname "$scenario")/wine.sh"
unset MAIL_NAME USERID NETID
game="$hold_up_game
mouse 316 40
wait 1
type Wine Hopper
wait 5
press enter
wait 40
close"

# play RUN HOST TABLE: RUN (run_zep or run_win) in a home of its own,
# HOST/, that holds the score file TABLE.
play() {
  mkdir "$2"
  cp "$3" "$2/zepc.dat"
  ZEP_HOME=$ZEP_HOME/$2 "$1" "$game" _DEBUG=5 ZEP_CLOCK=1000005 USER=tester
  [ "$rc" = 0 ] || fail "$2: status $rc: $(cat "$2/stderr")"
}
zero_table zero.dat
play run_zep linux1 zero.dat
play run_win windows1 zero.dat
"$ZEPTOOL" hisc dump linux1/zepc.dat | grep -q 'Wine Hopper' || fail "no new entry in the Linux game's table"
cmp linux1/zepc.dat windows1/zepc.dat || fail "the first game's score files differ"
# Each on the other's file.
play run_zep linux2 windows1/zepc.dat
play run_win windows2 linux1/zepc.dat
[ "$("$ZEPTOOL" hisc dump linux2/zepc.dat | grep -c 'Wine Hopper')" = 2 ] || fail "the second game did not rank"
cmp linux2/zepc.dat windows2/zepc.dat || fail "the second game's score files differ"
ls windows2 | grep -q '\.lock$' && fail "a lock file was left: $(ls windows2)"

# Without ZEP_HOME the game keeps its files in %APPDATA%\Zep.
run_win "$game" -u ZEP_HOME _DEBUG=5 ZEP_CLOCK=1000005 USER=tester
[ "$rc" = 0 ] || fail "in %APPDATA%: status $rc: $(cat stderr)"
appdata=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Zep' -type d)
[ -n "$appdata" ] && [ -f "$appdata/zepc.dat" ] && [ -f "$appdata/debug.out" ] ||
  fail "no score file in %APPDATA%\\Zep: $(find "$WINEPREFIX/drive_c/users" -name zepc.dat)"
"$ZEPTOOL" hisc dump "$appdata/zepc.dat" | grep -q 'Wine Hopper' || fail "no entry in %APPDATA%\\Zep\\zepc.dat"
echo ok
