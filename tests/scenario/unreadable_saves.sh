# A score or settings file that is there but cannot be read, or may not be
# written, is the player's all the same: the game plays with the defaults
# in memory (or the file as read), never writes over it, and says so once
# on stderr, naming the file and why.  Each row: which file, what is wrong
# with it, and the reason the message gives.  The game of each run would
# save both files: F5 at the title, then a game whose score ranks.
rows='zepc.dat unreadable Permission denied
zepc.dat eio Input/output error
zepc.dat readonly Permission denied
zepc.dat directory not a regular file
zepc.dat fifo not a regular file
zep.ini unreadable Permission denied
zep.ini eio Input/output error
zep.ini readonly Permission denied
zep.ini directory not a regular file
zep.ini fifo not a regular file'
game="wait 20
press f5
$hold_up_game
type Ann
wait 5
press enter
wait 40
press esc
wait 5
close"
printf '%s\n' "$game" > game.txt
# The files as a first game leaves them: sound off, one entry.
run_zep "$game"
[ "$rc" = 0 ] || fail "first game: status $rc"
cp zepc.dat good.dat
cp zep.ini good.ini
toggled=$((1 - $(byte 24 good.ini)))

while read -r file what why; do
  row="$file $what"
  other=zep.ini
  [ "$file" = zep.ini ] && other=zepc.dat
  rm -rf zepc.dat zep.ini
  cp good.dat zepc.dat
  cp good.ini zep.ini
  as=()
  env=()
  case $what in
    unreadable)
      chmod 000 "$file"
      # Root reads anything: as root the game runs as nobody.
      if [ "$(id -u)" = 0 ]; then
        chmod 777 "$ZEP_HOME"
        chmod 666 "$other"
        as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
      fi
      ;;
    eio) env=(ZEP_READ_FAULT="$file=EIO") ;;
    readonly) chmod 400 "$file" ;;
    directory) rm "$file" && mkdir "$file" ;;
    fifo) rm "$file" && mkfifo "$file" ;;
  esac
  [ -f "$file" ] && cp -p "$file" before
  game_for_nobody
  "${as[@]}" env "${env[@]}" ZEP_SCRIPT="$ZEP_HOME/game.txt" LSAN_OPTIONS="$lsan" timeout 60 "$game_bin" > stdout 2> stderr
  rc=$?
  chmod 755 "$ZEP_HOME"
  [ "$rc" = 0 ] || { cat stderr; fail "$row: status $rc"; }
  case $what in
    directory) [ -d "$file" ] && [ -z "$(ls -A "$file")" ] || fail "$row: the directory changed" ;;
    fifo) [ -p "$file" ] || fail "$row: the pipe was replaced" ;;
    *)
      [ "$(stat -c %a "$file")" = "$(stat -c %a before)" ] || fail "$row: its mode changed"
      cmp -s "$file" before || fail "$row: the file changed"
      ;;
  esac
  [ "$(wc -l < stderr)" = 1 ] || { cat stderr; fail "$row: not one line on stderr"; }
  grep -q "$ZEP_HOME/$file ($why)" stderr || { cat stderr; fail "$row: the line does not say '$file ($why)'"; }
  # The other file is saved as usual.
  if [ "$other" = zep.ini ]; then
    [ "$(byte 24 zep.ini)" = "$toggled" ] || fail "$row: F5 was not saved"
  else
    "$ZEPTOOL" hisc dump zepc.dat | grep -q 'games played 2$' || fail "$row: the game was not counted"
  fi
  ls | grep -Eq '^(zepc\.dat|zep\.ini)\.' && fail "$row: stray files $(ls)"
  rm -f before
done <<< "$rows"
echo ok
