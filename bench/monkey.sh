#!/bin/sh
# The monkey at full length: 200,000 ticks of random keys and clicks in
# every state of the game, headless, and the game's peak memory after
# 50,000 ticks and after 200,000 (flat memory: the two are the same).
#   bench/monkey.sh [ZEP] [SEED]
zep=${1:-build/zep}
seed=${2:-7}
here=$(dirname "$0")
home=$(mktemp -d "${TMPDIR:-/tmp}/zep-monkey.XXXXXX")
trap 'rm -rf "$home"' EXIT
for ticks in 50000 200000; do
  python3 "$here/../tests/scenario/monkey.py" "$seed" $ticks > "$home/monkey.txt"
  python3 - "$zep" "$home" $ticks <<'PY'
import os, resource, subprocess, sys, time
zep, home, ticks = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = dict(os.environ, ZEP_VIDEO="headless", ZEP_HOME=home, ZEP_SCRIPT=home + "/monkey.txt", ZEP_CLOCK="1000007")
t0 = time.time()
rc = subprocess.call([zep], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print("monkey %6d ticks: status %d, %.1f s, peak memory %d KB" % (ticks, rc, time.time() - t0, peak))
sys.exit(rc)
PY
  [ $? = 0 ] || exit 1
done
