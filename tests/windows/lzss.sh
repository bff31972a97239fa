# zeptool.exe lzss under Wine packs to the Linux tool's bytes and unpacks
# what either packed: an empty file, one byte, text, a game data file and
# bytes with no pattern.
source "$(dirname "$scenario")/wine.sh"
: > empty
printf x > one
for i in $(seq 400); do echo "line $i of a text that repeats itself"; done > text
cp "$(dirname "$ZEP")/zep.gso" data
head -c 70000 /dev/urandom > noise
for f in empty one text data noise; do
  "$ZEPTOOL" lzss encode $f $f.linux || fail "$f: the Linux tool cannot pack it"
  zeptool_win lzss encode $f $f.windows || fail "$f: zeptool.exe cannot pack it"
  cmp $f.linux $f.windows || fail "$f: packed differently"
  zeptool_win lzss decode $f.linux $f.back || fail "$f: zeptool.exe cannot unpack it"
  cmp $f $f.back || fail "$f: zeptool.exe unpacks something else"
done
echo ok
