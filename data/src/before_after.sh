#!/bin/sh
# before_after.sh BUILD_DIR REVISION OUT_DIR - the art of an older
# revision beside today's, item by item, as enlarged pictures in OUT_DIR:
# the dying Zep and what a death on the water leaves behind, the
# motorbikes, the score digits and the timer's well, the text screens'
# face, the van, minicar and hot rod, Zep, the median's message, the title
# with "Last Game:" (1_death.png ... 8_title.png, before on the left or on
# top).
#
# Both sides are played by today's game, headless from one script with a
# fixed clock, so the same moments are shown: the older side with data
# files that today's zeptool makes from REVISION's PNGs, put in its home.
# The text face is compiled in, so its sides are drawn from the help
# screen's characters with each revision's platform/textfont.cpp.  Needs
# git and Python 3 with PIL (Debian: python3-pil).  Nothing is written
# outside a temporary directory and OUT_DIR.
set -e
build=$(cd "$1" && pwd); rev=$2
mkdir -p "$3"; out=$(cd "$3" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/old/art" "$work/new"
for f in $(git -C "$src" ls-tree --name-only "$rev" data/art/); do
  git -C "$src" show "$rev:$f" > "$work/old/art/$(basename "$f")"
done
for p in w1 zepttl; do
  git -C "$src" show "$rev:data/$p.png" > "$work/old/$p.png"
  "$build/zeptool" lcr encode "$work/old/$p.png" "$work/old/$p.lcr" > /dev/null
done
"$build/zeptool" gsk build "$work/old/zep" "$work/old/art" > /dev/null
git -C "$src" show "$rev:platform/textfont.cpp" > "$work/old/textfont.cpp"
cp "$build/zep.gsk" "$build/zep.gso" "$build/w1.lcr" "$build/zepttl.lcr" "$work/new/"
cp "$src/platform/textfont.cpp" "$work/new/"

# A game with Up held: the wave's banner on the median, the first death
# (the player drowns) half way through, the water 60 ticks into the next
# life, then after the game the title with its score, and the help screen.
cat > "$work/script.txt" <<'EOS'
wait 5
press enter
wait 40
press enter
wait 40
press enter
wait 25
shot banner.png
wait 35
down up
wait 63
shot dying.png
wait 80
shot after.png
wait 1200
up up
press space
wait 80
shot title.png
press f1
wait 20
dump help.dump
close
EOS
for side in old new; do
  (cd "$work/$side" && ZEP_VIDEO=headless ZEP_HOME="$work/$side" ZEP_SCRIPT="$work/script.txt" \
    ZEP_CLOCK=1000000 "$build/zep" > /dev/null)
  "$build/zeptool" gsk extract "$work/$side/zep" "$work/$side/sprites" > /dev/null
done
/usr/bin/python3 "$(dirname "$0")/compare.py" "$work" "$out"
ls "$out"/[1-8]_*.png
