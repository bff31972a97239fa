# The title screen: keys and mouse clicks on its five buttons, the last
# game's score, the mode switch, the way back from a game, quitting.
# The title waits for input from about tick 15 on (after its fade-in).
clock=1000000

# count COLOUR FILE Y0 Y1 X0 X1: pixels of that colour in the rectangle of
# a dump.
count() {
  od -An -tu1 -v -N 64000 "$2" | tr -s ' ' '\n' | sed '/^$/d' |
    awk -v c="$1" -v y0="$3" -v y1="$4" -v x0="$5" -v x1="$6" \
      '{ y = int((NR - 1) / 320); x = (NR - 1) % 320 }
       y >= y0 && y <= y1 && x >= x0 && x <= x1 && $1 == c { n++ }
       END { print n + 0 }'
}

# Title, game, title with keys: Enter plays, a hop scores, F10 ends the
# game, the hall of fame runs (50, then 40) and the title comes back with
# "Last Game: " and the score (in colours 15 and 14 on row 23) that the
# first title did not show.  There a click on PLAY starts the next game,
# and after it Esc at the title quits with status 0.
run_zep "wait 20
dump title1.bin
press enter
wait 130
down up
wait 3
up up
wait 40
press f10
wait 80
press space
wait 60
dump title2.bin
mouse 200 20
wait 2
mouse 74 96
wait 2
click left
wait 100
press f10
wait 80
press space
wait 60
press esc
wait 20" _DEBUG=5 ZEP_CLOCK=$clock
[ "$rc" = 0 ] || fail "keys: status $rc"
[ "$(grep -c '^memory at init_greet():  [0-9]*$' debug.out)" = 3 ] || fail "keys: not back at the title twice"
[ "$(grep -c 'initwave(); wave 1' debug.out)" = 2 ] || fail "keys: the click did not start a second game"
[ "$(grep -c '^game_commands(): F10 ends the game$' debug.out)" = 2 ] || fail "keys: second game not ended"
grep -q '^game_commands(): F10 ends the game$' debug.out || fail "keys: F10 did not end the game"
grep -q '^score_add(10 x 1): score = 10$' debug.out || fail "keys: no hop scored"
[ "$(byte 68768 title2.bin)" = 19 ] || fail "keys: second title not in mode 13h"
before=$(count 14 title1.bin 176 183 8 200)
after=$(count 14 title2.bin 176 183 8 200)
[ "$after" -gt $((before + 20)) ] || fail "keys: no last score shown ($before, then $after)"
before=$(count 15 title1.bin 176 183 8 100)
after=$(count 15 title2.bin 176 183 8 100)
[ "$after" -gt $((before + 40)) ] || fail "keys: no 'Last Game: ' shown ($before, then $after)"

# Keys on the title screen, one run each: what each one does.
#   script lines (comma between)|expected: play, quit (status 0), stay
while IFS='|' read -r keys want; do
  script="wait 20"
  IFS=',' read -ra lines <<< "$keys"
  for k in "${lines[@]}"; do script="$script
$k
wait 5"; done
  run_zep "$script
wait 40
close" _DEBUG=5 ZEP_CLOCK=$clock
  played=no; grep -q 'initwave(); wave 1' debug.out && played=yes
  case $want in
    play) [ "$played" = yes ] && [ "$rc" = 0 ] || fail "'$keys': no game" ;;
    stay) [ "$played" = no ] && [ "$rc" = 0 ] || fail "'$keys': played=$played status $rc" ;;
    quit) [ "$played" = no ] && [ "$rc" = 0 ] && grep -q '^init_greet(): quit key$' debug.out ||
            fail "'$keys': played=$played status $rc" ;;
  esac
done <<'EOF'
press enter|play
type  |play
type p|play
type P|play
press esc|quit
type q|quit
type Q|quit
type 1|stay
type z|stay
press f5|stay
type h|stay
press f2|stay
type e|stay
press f1|stay
press f9|stay
type h,type p,type p|play
type e,press esc,press enter|play
EOF

# F1 and E go through the help (with its memory lines in the log).
run_zep "wait 20
press f1
wait 5
press esc
wait 20
type e
wait 5
press esc
wait 20
close" _DEBUG=5
[ "$(grep -c '^before help: [0-9]*$' debug.out)" = 2 ] || fail "help: not run twice"
[ "$(grep -c '^after help: [0-9]*$' debug.out)" = 2 ] || fail "help: no 'after help'"

# A help text with DOS line ends, taken from the home: a line of 254
# characters is one row, and the line after it is the next row.
{ printf '%0254d\r\n' 7; printf 'Second line\r\n'; } > readme.zep
run_zep "wait 20
type e
wait 5
dump help.bin
press esc
wait 5
close"
rm readme.zep
[ "$rc" = 0 ] || fail "help with CR LF: status $rc"
row() { tail -c +$((64769 + $1 * 160)) help.bin | head -c 160 | tr -d '\000-\037' | cut -c 1-11; }
[ "$(row 0)" = 00000000000 ] && [ "$(row 1)" = "Second line" ] ||
  fail "help with CR LF: rows are '$(row 0)', '$(row 1)'"

# A, B, C store the choice (16 bits at offset 80 of zep.ini).
for k in c b a; do
  run_zep "wait 20
type $k
wait 5
close"
  want=$(( $(printf '%d' "'$k") - 97 ))
  [ "$(byte 80 zep.ini)" = "$want" ] && [ "$(byte 81 zep.ini)" = 0 ] || fail "$k: cfg_abc $(byte 80 zep.ini)"
done

# F5 switches the sound and saves the switch (offset 24).
s0=$(byte 24 zep.ini)
run_zep "wait 20
press f5
wait 5
close"
[ "$(byte 24 zep.ini)" != "$s0" ] || fail "F5: sound setting unchanged"

# The mouse: a click on a button's rectangle (100 x 20 around it) acts,
# one outside all five does nothing.
#   x y        expected
while read -r x y want; do
  run_zep "wait 20
mouse $x $y
wait 2
click left
wait 40
close" _DEBUG=5 ZEP_CLOCK=$clock
  played=no; grep -q 'initwave(); wave 1' debug.out && played=yes
  case $want in
    play) [ "$played" = yes ] && [ "$rc" = 0 ] || fail "click $x $y: no game" ;;
    stay) [ "$played" = no ] && [ "$rc" = 0 ] || fail "click $x $y: played=$played status $rc" ;;
    quit) [ "$played" = no ] && [ "$rc" = 0 ] && grep -q '^init_greet(): quit button$' debug.out ||
            fail "click $x $y: played=$played status $rc" ;;
    help) [ "$played" = no ] && grep -q '^before help: ' debug.out || fail "click $x $y: no help" ;;
    mode) grep -q '^mode_set(): Extended mode, score file zep.dat$' debug.out || fail "click $x $y: no mode switch" ;;
  esac
done <<'EOF'
74 96 play
24 86 play
123 105 play
124 96 stay
74 106 stay
10 10 stay
319 199 stay
238 184 quit
197 162 help
156 140 stay
115 118 mode
EOF

# A right click on PLAY does nothing.
run_zep "wait 20
mouse 74 96
click right
wait 40
close" _DEBUG=5
grep -q 'initwave(); wave 1' debug.out && fail "a right click played"

# Without a mouse driver the pointer stays in the corner and clicks do
# nothing; the keys still work.
run_zep "wait 20
mouse 74 96
click left
wait 40
close" _DEBUG=5 ZEP_MOUSE=0
grep -q 'initwave(); wave 1' debug.out && fail "no driver: a click played"
run_zep "wait 20
press enter
wait 40
close" _DEBUG=5 ZEP_MOUSE=0
grep -q 'initwave(); wave 1' debug.out || fail "no driver: Enter did not play"

# The mode switch: G rebuilds the title with the other label, switches
# the score file and writes the mode into zep.ini (offset 504); the next
# run starts in that mode.
rm -f zep.ini
run_zep "wait 20
dump classic.bin
type g
wait 40
dump extended.bin
close" _DEBUG=5
[ "$rc" = 0 ] || fail "G: status $rc"
[ "$(byte 504 zep.ini)" = 1 ] || fail "G: zep.ini mode $(byte 504 zep.ini)"
grep -q '^mode_set(): Classic mode, score file zepc.dat$' debug.out || fail "G: did not start in Classic mode"
grep -q '^mode_set(): Extended mode, score file zep.dat$' debug.out || fail "G: no switch to Extended"
[ "$(grep -c '^memory at init_greet():' debug.out)" = 1 ] || fail "G: the title was left"
# the label (black text right of the mode button) differs
a=$(count 0 classic.bin 116 123 174 300)
b=$(count 0 extended.bin 116 123 174 300)
[ "$a" != "$b" ] || fail "G: the mode label did not change"

run_zep "wait 20
type g
wait 40
press enter
wait 40
close" _DEBUG=5
[ "$(byte 504 zep.ini)" = 0 ] || fail "G again: zep.ini mode $(byte 504 zep.ini)"
[ "$(grep -m1 '^mode_set()' debug.out)" = 'mode_set(): Extended mode, score file zep.dat' ] ||
  fail "second run did not start in the saved mode"
grep -q '^mode_set(): Classic mode, score file zepc.dat$' debug.out || fail "G again: not back to Classic"
grep -q 'initwave(); wave 1' debug.out || fail "G again: Enter did not play"
echo ok
