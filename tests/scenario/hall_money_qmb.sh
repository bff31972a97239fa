# The 40th game: the money-saved message comes first, then the
# congratulations screen with the total line and the remark for rank 1.
# The score file is an older "QMBHISC" one with a negative score: it ranks
# by signed scores and is written back in the new layout.  (The message
# takes a key only a second after it shows: the waits leave room for that.)
screen() { "$ZEPTOOL" screentext "$1"; }
python3 - <<'PY' || fail "cannot make the old score file"
import struct
def rec(score, name):
    return struct.pack('<iIH', score, 946684800, 3) + name.encode().ljust(31, b'\0') + bytes(51)
data = b'QMBHISC\x1a' + rec(50, 'Old Champ') + rec(0, '') * 97 + rec(-5, 'Negative Nancy') + rec(0, '')
open('zepc.dat', 'wb').write(data + struct.pack('<II', 39, 39))
PY
"$ZEPTOOL" hisc dump zepc.dat > before.txt
grep -q 'format "QMBHISC"' before.txt && grep -q 'games played 39$' before.txt || fail "dump of the old file"
grep -Eq '^ 99\. +-5 +3  Negative Nancy ' before.txt || fail "old file: signed score"

run_zep "$hold_up_game"'
mouse 316 40
wait 1
dump money.bin
wait 40
press enter
wait 40
mouse 316 40
wait 1
dump congrats.bin
press enter
wait 40
press esc
wait 20
close' _DEBUG=5 ZEP_CLOCK=1000005
[ "$rc" = 0 ] || fail "status $rc"
screen money.bin > money.txt
grep -qx '         \*\*\* HEY!!!  Guess what??? \*\*\*' money.txt || { cat money.txt; fail "no money message"; }
grep -qx '         You have now saved \$10.00 in' money.txt || fail "money: amount"
grep -qx '         quarters by playing this game!' money.txt || fail "money: second line"
grep -qx '         Press any key...' money.txt || fail "money: prompt"

screen congrats.bin > congrats.txt
grep -q 'ranks #1 among the top 100!$' congrats.txt || { cat congrats.txt; fail "not rank 1"; }
grep -Eqx "   (Can you beat that score again\?|New top scorer on the charts!|'Old Champ' is beaten!)" congrats.txt \
  || fail "no remark for rank 1"
grep -qx 'Total of 40 games played which equals \$10.00 saved.' congrats.txt || fail "no total line"

"$ZEPTOOL" hisc dump zepc.dat > after.txt
grep -q 'format "ZAZAVIZ"' after.txt && grep -q 'games played 40$' after.txt || fail "not rewritten in the new layout"
[ "$(stat -c %s zepc.dat)" = 20016 ] || fail "new file size"
grep -Eq '^  2\. +50 +3  Old Champ ' after.txt || fail "old champion not second"
grep -Eq '^100\. +-5 +3  Negative Nancy ' after.txt || { cat after.txt; fail "negative score not last"; }
echo ok
