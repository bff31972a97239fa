#!/bin/sh
# play_shots.sh BUILD_DIR WAVE OUT_DIR - screenshots of the game in play at
# a given wave, to judge the art where it is seen: at game size and three
# times enlarged (OUT_DIR/waveN_a.png, waveN_a_3x.png, waveN_b...).
#
# The game runs headless from a script with a fixed clock, so the same
# wave gives the same pictures every time.  Playing up to wave 5 would take
# a long script; instead the debugger sets the wave counter before the
# first wave starts (it needs gdb; Debian: gdb).  Nothing is written
# outside a temporary home and OUT_DIR.
set -e
build=$(cd "$1" && pwd); wave=$2; out=$3
mkdir -p "$out"; out=$(cd "$out" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cat > "$home/gdb.cmd" <<EOG
set pagination off
break initwave
run
set var gbl_level = $((wave - 1))
delete
continue
EOG
# Enter starts a game from the title; the first shot is taken with the
# player waiting on the start row, the second just after a hop.
cp "$(dirname "$0")/../../tests/scenario/start_game.script" "$home/shots.script"
cat >> "$home/shots.script" <<EOS
shot wave${wave}_a.png
wait 37
down up
wait 1
up up
wait 9
shot wave${wave}_b.png
close
EOS
(cd "$home" && ZEP_VIDEO=headless ZEP_SCRIPT="$home/shots.script" ZEP_HOME="$home" \
  ZEP_CLOCK=1000000 gdb -q -batch -x "$home/gdb.cmd" "$build/zep" > "$home/gdb.log" 2>&1) ||
  { cat "$home/gdb.log"; exit 1; }
for f in "$home"/wave*.png; do
  b=$(basename "$f" .png)
  cp "$f" "$out/$b.png"
  /usr/bin/python3 -c "
from PIL import Image
im = Image.open('$f').convert('RGB')
im.resize((im.width * 3, im.height * 3), Image.NEAREST).save('$out/${b}_3x.png')"
done
ls "$out"/wave"$wave"_*
