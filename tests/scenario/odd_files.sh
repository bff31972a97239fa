# Files that are not what the game expects, one row each: a killed game's
# half-done saves, data files that are a pipe, a device or a directory,
# printer files and a speaker log that cannot be written, a zep.conf with
# control bytes in it or of an odd size, and no HOME.  Each ends as its
# row says, never waits for ever, and says what is wrong once.
hall_print="wait 20
press h
wait 20
down ctrl
press l
wait 5
up ctrl
press esc
wait 20
close"
conf_run="wait 2
close"

# run_row ROW SCRIPT [VAR=VALUE...]: runs the game headless (ZEP_VIDEO in
# the variables may change that), at most 60 s; status in rc.
run_row() {
  local row=$1 text=$2; shift 2
  printf '%s\n' "$text" > script.txt
  env "$@" ZEP_SCRIPT="$ZEP_HOME/script.txt" timeout 60 "$ZEP" > stdout 2> stderr
  rc=$?
  [ "$rc" = 124 ] && fail "$row: still running after 60 s"
}

# said_once ROW TEXT: stderr has exactly one line, and it holds TEXT.
said_once() {
  [ "$(wc -l < stderr)" = 1 ] && grep -qF -- "$2" stderr || { cat stderr; fail "$1: not one line with '$2'"; }
}

rows='stale saves
data pipe
data device
data directory
printer directory
printer full
printer pipe
speaker full
recording full
recording cut short
conf control bytes
conf long
conf huge
conf pipe
no home'
while read -r row; do
  rm -rf w1.lcr zep.gsk zepttl.lcr zep.conf prn printer.fifo
  case $row in
    "stale saves")
      # A save and a snapshot of a killed game, a minute old and more, go;
      # a save begun just now (another game's) and a file of the player's
      # own stay.
      old=(zepc.dat.AbC123 zep.ini.x9Y8z7 zepQwErTy)
      keep=(zep.dat.Fresh1 notes.backup zep.ini.old)
      touch "${keep[@]}" "${old[@]}"
      touch -d '-2 minutes' "${old[@]}" notes.backup zep.ini.old
      run_row "$row" "wait 5
close"
      [ "$rc" = 0 ] || fail "$row: status $rc"
      for f in "${old[@]}"; do [ -e "$f" ] && fail "$row: $f stayed"; done
      for f in "${keep[@]}"; do [ -e "$f" ] || fail "$row: $f was removed"; done
      rm -f "${keep[@]}"
      ;;
    "data "*)
      # The playfield picture a pipe (read when a game starts), the
      # sprites' index the endless zero device, the title picture a
      # directory: file not found (30) with the name as the clue.
      case $row in
        *pipe) mkfifo w1.lcr; f=w1.lcr ;;
        *device) ln -s /dev/zero zep.gsk; f=zep.gsk ;;
        *directory) mkdir zepttl.lcr; f=zepttl.lcr ;;
      esac
      run_row "$row" "$start_game
close"
      [ "$rc" = 30 ] || fail "$row: status $rc"
      grep -q "clue:'[^']*$f'" stdout || { cat stdout; fail "$row: the clue is not $f"; }
      said_once "$row" "$ZEP_HOME/$f is not a regular file"
      ;;
    "printer "*)
      case $row in
        *directory) mkdir prn; p=$ZEP_HOME/prn; why="Is a directory" ;;
        *full) p=/dev/full; why="No space left on device" ;;
        *pipe) mkfifo printer.fifo; p=$ZEP_HOME/printer.fifo; why="a pipe that no program reads" ;;
      esac
      run_row "$row" "$hall_print" ZEP_PRN="$p"
      [ "$rc" = 0 ] || fail "$row: status $rc"
      said_once "$row" "cannot write the printer file $p ($why)"
      ;;
    "speaker full")
      run_row "$row" "$start_game
down up
wait 20
up up
close" ZEP_SPEAKER_LOG=/dev/full QMBSOUND=1
      [ "$rc" = 0 ] || fail "$row: status $rc"
      said_once "$row" "cannot write the speaker log /dev/full (No space left on device)"
      ;;
    "recording full")
      run_row "$row" "wait 5
close" ZEP_RECORD=/dev/full
      [ "$rc" = 2 ] || fail "$row: status $rc"
      said_once "$row" "cannot write the recording /dev/full (No space left on device)"
      ;;
    "recording cut short")
      # The file may grow to 1 KiB (writes past it fail with EFBIG): the
      # game plays on unrecorded and says so once.
      { echo "wait 5"; for i in $(seq 80); do printf 'press left\nwait 1\n'; done; echo close; } > script.txt
      (trap '' XFSZ; ulimit -f 1; ZEP_RECORD="$ZEP_HOME/rec.txt" ZEP_SCRIPT="$ZEP_HOME/script.txt" \
        timeout 60 "$ZEP" > stdout 2> stderr)
      rc=$?
      [ "$rc" = 0 ] || { cat stderr; fail "$row: status $rc"; }
      said_once "$row" "cannot write the recording $ZEP_HOME/rec.txt (File too large): the rest of this run is not recorded"
      rm -f rec.txt
      ;;
    "conf "*)
      # zep.conf is read when the window opens (here on SDL's dummy driver).
      case $row in
        *bytes)
          printf 'ZEP_SCALE=\033[31mred\007\n' > zep.conf
          want="ZEP_SCALE must be a whole number from 1 to 16, not '\\x1B[31mred\\x07'" ;;
        *long)
          # Well past the 64 KiB that used to be read: the last line counts.
          for i in $(seq 4000); do echo "# a comment line of some length, number $i"; done > zep.conf
          echo 'ZEP_VOLUME=loud' >> zep.conf
          want="zep.conf line 4001: ZEP_VOLUME must be" ;;
        *huge)
          head -c 1048577 /dev/zero | tr '\0' '#' > zep.conf
          want="$ZEP_HOME/zep.conf is larger than 1 MiB" ;;
        *pipe)
          mkfifo zep.conf
          want="cannot read $ZEP_HOME/zep.conf (not a regular file)" ;;
      esac
      run_row "$row" "$conf_run" ZEP_VIDEO=sdl SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
      [ "$rc" = 0 ] || { cat stderr; fail "$row: status $rc"; }
      said_once "$row" "$want"
      LC_ALL=C grep -q "$(printf '[\001-\010\016-\037\177]')" stderr && fail "$row: control bytes on stderr"
      ;;
    "no home")
      # Without HOME the home is the user's own from the password
      # database, not the current directory.  Root's would be a real
      # home: the game runs as nobody, whose home does not exist.
      [ "$(id -u)" = 0 ] || { echo "($row: skipped, not root)"; continue; }
      pwhome=$(getent passwd 65534 | cut -d: -f6)
      printf 'wait 5\nclose\n' > script.txt
      chmod 755 "$ZEP_HOME"
      mkdir cwd && chmod 777 cwd
      game_for_nobody
      (cd cwd && setpriv --reuid=65534 --regid=65534 --clear-groups -- env -u HOME -u XDG_DATA_HOME -u ZEP_HOME \
        ZEP_SCRIPT="$ZEP_HOME/script.txt" LSAN_OPTIONS="$lsan" timeout 60 "$game_bin" > ../stdout 2> ../stderr)
      rc=$?
      [ "$rc" = 0 ] || { cat stderr; fail "$row: status $rc"; }
      [ -z "$(ls -A cwd)" ] || fail "$row: files in the current directory: $(ls cwd)"
      grep -qF "cannot keep files in $pwhome/.local/share/zep" stderr || { cat stderr; fail "$row: home not $pwhome"; }
      rm -rf cwd
      ;;
  esac
done <<< "$rows"
echo ok
