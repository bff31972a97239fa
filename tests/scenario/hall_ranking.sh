# A game whose score ranks: the congratulations screen, the name typed in,
# the hall of fame with the new entry and its rank, the score file with
# the name and the user ID, and both printed listings (Ctrl-L, Ctrl-E).
# Then Esc in the name editor, after typing, which gives a default name.
#
# Holding Up loses the four lives within a couple of thousand ticks; the
# score screens then wait for keys, so the waits below only need to be long
# enough.  Scores are the game's: the checks read them from the debug log.
here=$(dirname "$scenario")
unset MAIL_NAME
screen() { "$ZEPTOOL" screentext "$1"; }
game=$hold_up_game

run_zep "$game"'
mouse 316 40
wait 1
dump congrats.bin
type Kermit T. Hopper
wait 5
press enter
wait 40
mouse 316 40
wait 1
dump hall.bin
down ctrl
press l
wait 5
press e
wait 5
up ctrl
wait 5
press esc
wait 20
close' _DEBUG=5 ZEP_CLOCK=1000005 USER=tester
[ "$rc" = 0 ] || fail "status $rc"
score=$(sed -n 's/^hisc_hall(50): game 1, score \([0-9]*\)$/\1/p' debug.out)
[ -n "$score" ] && [ "$score" -gt 100 ] || fail "no ranking game in the log (score '$score')"
rank=$(screen congrats.bin | sed -n "s/^   Your score of $score ranks #\([0-9]*\) among the top 100!\$/\1/p")
[ -n "$rank" ] || { screen congrats.bin; fail "congratulations screen"; }
screen congrats.bin | grep -qx '         Congratulations!!!' || fail "no Congratulations!!! at column 10"
screen congrats.bin | grep -qx '       Please enter your name:' || fail "no name prompt"

screen hall.bin > hall.txt
grep -qx '                \*\*\* Hall Of Fame \*\*\*' hall.txt || fail "hall: no title"
printf -v row '%2u.%8u Kermit T. Hopper         /   1' "$rank" "$score"
grep -q "^$row  [0-9][0-9]/[0-9][0-9]/70\$" hall.txt || { cat hall.txt; fail "hall: no row '$row'"; }
grep -qx "$(printf 'Last Game Score: %8u \\[Ranked #%u\\]' "$score" "$rank")" hall.txt || fail "hall: last game line"
grep -qx 'Press any key to continue...' hall.txt || fail "hall: no prompt"

"$ZEPTOOL" hisc dump zepc.dat > dump.txt || fail "zeptool hisc dump"
grep -q 'format "ZAZAVIZ"' dump.txt && grep -q 'games played 1$' dump.txt || fail "dump: format or counter"
grep -Eq "^ *$rank\. +$score +1  Kermit T. Hopper +tester " dump.txt || { cat dump.txt; fail "dump: no entry"; }

# The listings went to the printer file, the extended one after its
# condensed-print codes.
[ "$(grep -c '^\*\*\*\* End Of High Score List\.$' prn.out)" = 2 ] || fail "listing: not two lists"
grep -q "^$(printf '%2u: %8u Kermit T. Hopper' "$rank" "$score") " prn.out || fail "listing: no entry"
grep -qa "$(printf '\x0f\x1b\x30')\[Extra\] High score listing from file:  zepc.dat" prn.out || fail "listing: extended head"

# Esc after typing: a default name of the built-in list, not the typed one.
run_zep "$game"'
type Nobody
wait 5
press esc
wait 40
press esc
wait 20
close' _DEBUG=5 ZEP_CLOCK=1000001
name=$(sed -n "s/^hisc_hall(60): rank [0-9]*, name '\(.*\)'\$/\1/p" debug.out)
[ -n "$name" ] && [ "$name" != Nobody ] || fail "Esc: name '$name'"
grep -qF "\"$name\"" "$here/../../hiscore/hall.cpp" || fail "Esc: '$name' is not a default name"
"$ZEPTOOL" hisc dump zepc.dat | grep -q " $name " || fail "Esc: '$name' not in the file"
grep -q 'games played 2$' <("$ZEPTOOL" hisc dump zepc.dat) || fail "Esc: counter"
echo ok
