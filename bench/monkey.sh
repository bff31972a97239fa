#!/bin/sh
# The monkey at full length: 200,000 ticks of random keys and clicks in
# every state of the game, headless; the processor time and the peak
# memory of the game process itself (wait4 on it, through runstat beside
# ZEP in bench/) after 50,000 ticks and after 200,000 (flat memory: the two
# are the same), each a median over RUNS runs with its range.  /bin/true
# measured the same way shows the floor of the memory measure.
#   bench/monkey.sh [ZEP] [SEED] [RUNS]     (RUNS: 3 by default)
zep=${1:-build/zep}
seed=${2:-7}
runs=${3:-3}
here=$(dirname "$0")
runstat=$(dirname "$zep")/bench/runstat
[ -x "$runstat" ] || { echo "monkey: no $runstat (build with ZEP_BENCH on)"; exit 1; }
home=$(mktemp -d "${TMPDIR:-/tmp}/zep-monkey.XXXXXX")
trap 'rm -rf "$home"' EXIT
for ticks in 50000 200000; do
  python3 "$here/../tests/scenario/monkey.py" "$seed" $ticks > "$home/monkey.txt"
  python3 - "$zep" "$home" $ticks "$runstat" "$runs" <<'PY'
import os, statistics, subprocess, sys
zep, home, ticks, runstat, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
def measured(cmd, env=None):
    out = subprocess.run([runstat, "-q"] + cmd, env=env, stdout=subprocess.PIPE, check=True, text=True).stdout.split()
    f = dict(zip(out[0::2], out[1::2]))
    return int(f["status"]), float(f["user"]) + float(f["sys"]), int(f["maxrss"])
def spread(xs, fmt):
    return (fmt + " [" + fmt + "-" + fmt + "]") % (statistics.median(xs), min(xs), max(xs))
status, cpu, peak, floor = [], [], [], []
for k in range(runs):
    fresh = os.path.join(home, "run%d.%d" % (ticks, k))  # every run from a first start
    os.mkdir(fresh)
    env = dict(os.environ, ZEP_VIDEO="headless", ZEP_HOME=fresh, ZEP_SCRIPT=home + "/monkey.txt", ZEP_CLOCK="1000007")
    rc, t, m = measured([zep], env)
    status.append(rc)
    cpu.append(t)
    peak.append(m)
    floor.append(measured(["/bin/true"])[2])
print("monkey %6d ticks, %d runs: status %s, processor time %s s, peak memory %s KB (/bin/true: %s KB)" %
      (ticks, runs, ",".join(str(s) for s in sorted(set(status))), spread(cpu, "%.2f"), spread(peak, "%d"),
       spread(floor, "%d")))
sys.exit(max(status))
PY
  [ $? = 0 ] || exit 1
done
