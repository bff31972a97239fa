# The game's data files: zeptool reads back exactly what the data build
# wrote, the game loads its art and picture, and damaged copies in the home
# end the game with the reader's clue instead of a crash.

dir=$(dirname "$ZEP")
for f in zep.gsk zep.gso w1.lcr zepttl.lcr readme.zep; do
  [ -s "$dir/$f" ] || fail "data build did not make $f"
done

# LZSS round trip of a file beyond 64 KiB.
head -c 300000 "$ZEP" > big.bin
"$ZEPTOOL" lzss encode big.bin z.lz && "$ZEPTOOL" lzss decode z.lz z.out || fail "lzss tool"
cmp -s big.bin z.out || fail "lzss round trip differs"

# Archive and pictures: extract, rebuild, same bytes.
"$ZEPTOOL" gsk extract "$dir/zep" sprites > /dev/null || fail "gsk extract"
mkdir -p again && "$ZEPTOOL" gsk build again/zep sprites > /dev/null || fail "gsk build"
cmp -s again/zep.gso "$dir/zep.gso" && cmp -s again/zep.gsk "$dir/zep.gsk" || fail "archive does not rebuild the same"
"$ZEPTOOL" gsk list "$dir/zep" | grep -q '^zep@11 ' || fail "gsk list has no shape 11"
"$ZEPTOOL" gsk sheet "$dir/zep" sheet.png > /dev/null && [ -s sheet.png ] || fail "gsk sheet"
# An index whose last line has no line end, in a folder with a dot in its
# name, read from elsewhere: every shape is listed, extracted and drawn.
mkdir -p art.v2 sub
printf "%s" "$(cat "$dir/zep.gsk")" > art.v2/zep.gsk && cp "$dir/zep.gso" "$dir/w1.lcr" art.v2/
last=$(tail -n 1 "$dir/zep.gsk" | cut -d: -f1)
(cd sub && "$ZEPTOOL" gsk list ../art.v2/zep | grep -q "^$last " && "$ZEPTOOL" gsk extract ../art.v2/zep x > /dev/null &&
  "$ZEPTOOL" gsk sheet ../art.v2/zep s.png > /dev/null) || fail "gsk on an index without a last line end"
cmp -s sub/s.png sheet.png || fail "gsk sheet differs for an index without a last line end"
[ "$(ls sub/x | wc -l)" = "$(ls sprites | wc -l)" ] || fail "gsk extract left shapes out"

for p in w1 zepttl; do
  "$ZEPTOOL" lcr decode "$dir/$p.lcr" $p.png && "$ZEPTOOL" lcr encode $p.png $p.lcr > /dev/null || fail "lcr $p"
  cmp -s $p.lcr "$dir/$p.lcr" || fail "$p.lcr does not rebuild the same"
done

# A game starts on the playfield picture: the DAC is the picture's palette
# once the fade is over.
run_zep 'wait 30
press enter
wait 40
dump play.bin
close'
[ "$rc" = 0 ] || fail "play: status $rc"
od -An -tu1 -j 10 -N 768 "$dir/w1.lcr" > want.txt
od -An -tu1 -j 64000 -N 768 play.bin > got.txt
cmp -s want.txt got.txt || fail "the DAC after the fade is not w1.lcr's palette"

# Damaged copies in the home take precedence over the good files.
head -c 900 "$dir/w1.lcr" > w1.lcr
run_zep 'wait 30
press enter
wait 40
close'
[ "$rc" = 105 ] || fail "cut w1.lcr: status $rc"
grep -q "clue:'rixfile: w1.lcr: row table" stdout || fail "cut w1.lcr: no clue"
rm w1.lcr

{ cat "$dir/zep.gsk"; echo "zep@11:10"; } > zep.gsk
run_zep 'wait 5'
[ "$rc" = 105 ] || fail "duplicate @-number: status $rc"
grep -q "clue:'duplicate @-number:  11'" stdout || fail "duplicate @-number: no clue"
rm zep.gsk
echo ok
