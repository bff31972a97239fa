# The screen snapshot under a relative ZEP_HOME: when the hall of fame
# finds no memory for it, the title picture goes to a temporary file in the
# home and comes back from there, and the file is removed.
script='wait 20
dump before.dump
press f2
wait 30
press space
wait 30
dump after.dump
close'
printf '%s\n' "$script" > snap.txt
parent=$(dirname "$ZEP_HOME") home=$(basename "$ZEP_HOME")
# The allocations made before F2: the snapshot's come after them.
printf 'wait 20\nclose\n' > count.txt
ZEP_SCRIPT="$ZEP_HOME/count.txt" ZEP_FAIL_ALLOC=1000000000 "$ZEP" > /dev/null 2> stderr
n=$(sed -n 's/.*ended after \([0-9]*\) allocations.*/\1/p' stderr)
[ -n "$n" ] || fail "no count of allocations: $(cat stderr)"
spilled=
for i in $(seq 200); do
  rm -f before.dump after.dump
  (cd "$parent" && env _DEBUG=5 ZEP_HOME="$home" ZEP_SCRIPT="$ZEP_HOME/snap.txt" ZEP_FAIL_ALLOC=$n "$ZEP" \
    > "$ZEP_HOME/stdout" 2> "$ZEP_HOME/stderr")
  rc=$?
  grep -q 'before the one ZEP_FAIL_ALLOC names' stderr && fail "the snapshot never went to a file"
  if [ "$rc" = 0 ] && grep -q '^vgazip_fast(): no memory, the snapshot goes to ' debug.out; then
    spilled=$n
    break
  fi
  n=$((n + 1))
done
[ -n "$spilled" ] || fail "no snapshot spilled to a file"
cmp -s before.dump after.dump || fail "allocation $spilled: the title did not come back"
file=$(sed -n 's/^vgazip_fast(): no memory, the snapshot goes to //p' debug.out)
case "$file" in /*) ;; *) fail "the temporary file's name is not absolute: $file" ;; esac
[ ! -e "$file" ] || fail "allocation $spilled: the temporary file stayed: $file"
ls | grep -Eq '^zep[A-Za-z0-9]{6}$' && fail "allocation $spilled: a temporary file stayed: $(ls)"
echo "ok: allocation $spilled spilled the snapshot to a file and back"
