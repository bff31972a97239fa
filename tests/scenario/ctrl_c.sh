# Ctrl-C from the terminal (SIGINT): with an EMS driver the Ctrl-Break guard
# is in and the game carries on; without one, DOS's Ctrl-C handler ends the
# game through the normal exit (ab_exit, the exit routines, AB_CHAIN).
#
# The machine runs headless on a virtual clock, so the signal is sent while
# the process is stopped: it then arrives at a known point, after the
# start-up (the first dump) and, unless the host was very slow to stop it,
# before the second dump.

printf '#!/bin/sh\necho chained > "%s/chained"\n' "$ZEP_HOME" > chain.sh
chmod +x chain.sh

# ctrl_c TICKS [VAR=VALUE...]: the game on a script that dumps at tick 2 and
# at tick TICKS, then closes.  Leaves the status in rc, and early=1 when the
# second dump was made before the signal went (the run then shows nothing).
ctrl_c() {
  local ticks=$1; shift
  rm -f ready.dmp alive.dmp chained
  printf 'wait 2\ndump ready.dmp\nwait %s\ndump alive.dmp\nclose\n' "$ticks" > script.txt
  env "$@" AB_CHAIN="$ZEP_HOME/chain.sh" ZEP_SCRIPT="$ZEP_HOME/script.txt" "$ZEP" > stdout 2> stderr &
  local pid=$! i=0
  until [ -s ready.dmp ]; do
    i=$((i + 1))
    if [ $i -gt 600 ] || ! kill -0 $pid 2> /dev/null; then
      kill -KILL $pid 2> /dev/null
      fail "the game did not start"
    fi
    sleep 0.05
  done
  kill -STOP $pid
  early=0
  [ -e alive.dmp ] && early=1
  kill -INT $pid
  kill -CONT $pid
  wait $pid
  rc=$?
}

# With the default driver (version 4.0) and with a 3.2 driver.
for ems in 40 32; do
  for ticks in 3000 30000 300000; do
    ctrl_c $ticks ZEP_EMS=$ems
    [ $early = 0 ] && break
  done
  [ $early = 0 ] || fail "ZEP_EMS=$ems: the game outran the signal"
  [ -s alive.dmp ] || fail "ZEP_EMS=$ems: Ctrl-C ended the game (status $rc)"
  [ "$rc" = 0 ] && [ -e chained ] || fail "ZEP_EMS=$ems: no normal end after Ctrl-C (status $rc)"
done

# No driver: no guard, and Ctrl-C ends the game at once, the normal way.
for ticks in 3000 30000 300000; do
  ctrl_c $ticks ZEP_EMS=0
  [ $early = 0 ] && break
done
[ $early = 0 ] || fail "ZEP_EMS=0: the game outran the signal"
[ ! -e alive.dmp ] || fail "ZEP_EMS=0: Ctrl-C did not end the game"
[ "$rc" = 0 ] || fail "ZEP_EMS=0: status $rc"
[ -e chained ] || fail "ZEP_EMS=0: the exit did not go through ab_exit and the exit routines"
[ ! -s stdout ] || fail "ZEP_EMS=0: printed $(cat stdout)"

# The start-up log names the driver it found, and only when there is one.
run_zep 'wait 2' _DEBUG=5 ZEP_EMS=32 ZEP_EMS_PAGES=12
grep -q '^EMM version 32, frame e000, 12 of 12 pages free$' debug.out || fail "no EMM line in the log"
run_zep 'wait 2' _DEBUG=5 ZEP_EMS=0
[ "$rc" = 0 ] && ! grep -q 'EMM' debug.out || fail "ZEP_EMS=0: an EMM line in the log"

# Bad settings of the board stop the start with a message.
run_zep 'wait 1' ZEP_EMS=64
[ "$rc" = 2 ] && grep -q "ZEP_EMS must be" "$ZEP_HOME/stderr" || fail "ZEP_EMS=64: status $rc"
run_zep 'wait 1' ZEP_EMS_PAGES=lots
[ "$rc" = 2 ] && grep -q "ZEP_EMS_PAGES must be" "$ZEP_HOME/stderr" || fail "ZEP_EMS_PAGES=lots: status $rc"
echo ok
