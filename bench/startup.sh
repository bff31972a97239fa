#!/bin/sh
# Start-up time to the first title frame, headless and in the window, and
# the peak memory of a whole scripted game, each a median over RUNS runs
# with its range, beside its yardstick measured in the same run.
#   bench/startup.sh [ZEP] [RUNS]      (RUNS: 7 by default)
# Headless: the wall time of a run whose script closes the game one tick
# into the title's fade-in (the title picture is then in video memory and
# its first colours on the DAC).  Window: the time from starting the
# program to the first picture that is not all black in the window (the
# ZEP_LATENCY_LOG record), under the running X display or an Xvfb of its
# own, sound on SDL's dummy driver.  The yardstick of both: starting
# /bin/true and seeing it end, the same way, in turn with the game.
# Memory: the peak resident size of the game process itself (wait4 on it,
# through runstat beside ZEP in bench/) from the title through a game (Up
# held until the last life is lost) and the hall of fame; /bin/true
# measured the same way shows the measure's floor.
zep=$(readlink -f "${1:-build/zep}")
runs=${2:-7}
runstat=$(dirname "$zep")/bench/runstat
[ -x "$runstat" ] || { echo "startup: no $runstat (build with ZEP_BENCH on)"; exit 1; }
home=$(mktemp -d "${TMPDIR:-/tmp}/zep-startup.XXXXXX")
. "$(dirname "$0")/xvfb.sh"
trap 'rm -rf "$home"; [ -n "$xpid" ] && kill $xpid 2>/dev/null' EXIT
python3 - "$zep" "$home" "$runs" "$(dirname "$0")/../tests/scenario/start_game.script" "$runstat" <<'PY'
import os, subprocess, sys, time, statistics
zep, home, runs, start, runstat = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
def script(name, text):
    p = os.path.join(home, name)
    open(p, "w").write(text)
    return p
def spread(xs, fmt):
    return (fmt + " [" + fmt + "-" + fmt + "]") % (statistics.median(xs), min(xs), max(xs))
def measured(cmd, env=None):
    """Exit status and peak KB of cmd, from wait4 on that process alone."""
    out = subprocess.run([runstat, "-q"] + cmd, env=env, stdout=subprocess.PIPE, check=True, text=True).stdout.split()
    f = dict(zip(out[0::2], out[1::2]))
    return int(f["status"]), int(f["maxrss"])
quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print("median [min-max] of %d runs; yardsticks measured in turn with the game" % runs)

game = script("game.txt", open(start).read() + "down up\nwait 2500\nup up\nwait 100\ntype bench\npress enter\nwait 200\n")
peaks, floor, bad = [], [], []
for k in range(runs):
    fresh = os.path.join(home, "game%d" % k)  # every run from a first start
    os.mkdir(fresh)
    env = dict(os.environ, ZEP_VIDEO="headless", ZEP_HOME=fresh, ZEP_SCRIPT=game, ZEP_CLOCK="1000007")
    rc, peak = measured([zep], env)
    played = any(os.path.exists(os.path.join(fresh, f)) for f in ("zep.dat", "zepc.dat"))
    if rc != 0 or not played:
        bad.append("status %d%s" % (rc, "" if played else ", no score file"))
    peaks.append(peak)
    floor.append(measured(["/bin/true"])[1])
print("peak memory of a whole scripted game (title, a game, the hall of fame), headless: %s KB%s; "
      "/bin/true measured the same way: %s KB" % (spread(peaks, "%d"), "; FAILED: " + ", ".join(bad) if bad else "",
                                                  spread(floor, "%d")))

def wall(cmd, env):
    t0 = time.perf_counter()
    subprocess.call(cmd, env=env, **quiet)
    return time.perf_counter() - t0

first = script("first.txt", "wait 1\nexitdump first.bin\n")
times, floor = [], []
for _ in range(runs):
    env = dict(os.environ, ZEP_VIDEO="headless", ZEP_HOME=home, ZEP_SCRIPT=first)
    times.append(1000 * wall([zep], env))
    floor.append(1000 * wall(["/bin/true"], env))
dump = open(os.path.join(home, "first.bin"), "rb").read()
shown = any(dump[:64000]) and any(dump[64000:64768])
print("start-up to the first title frame, headless: %s ms (title %s); starting and ending /bin/true: %s ms" %
      (spread(times, "%.1f"), "in video memory" if shown else "NOT on screen", spread(floor, "%.1f")))

if os.environ.get("DISPLAY"):
    wait = script("wait.txt", "wait 30\nclose\n")
    log = os.path.join(home, "latency.log")
    times, floor = [], []
    for _ in range(runs):
        env = dict(os.environ, ZEP_HOME=home, ZEP_SCRIPT=wait, ZEP_LATENCY_LOG=log, SDL_AUDIODRIVER="dummy")
        env.pop("ZEP_VIDEO", None)
        t0 = time.time()
        subprocess.call([zep], env=env, **quiet)
        seen = [int(l.split()[1]) for l in open(log) if l.startswith("present") and l.split()[2] == "1"]
        if seen:
            times.append(1000 * (seen[0] / 1e6 - t0))
        floor.append(1000 * wall(["/bin/true"], env))
    if times:
        print("start-up to the first title frame, window: %s ms (%d runs); starting and ending /bin/true: %s ms" %
              (spread(times, "%.1f"), len(times), spread(floor, "%.1f")))
    else:
        print("start-up in the window: no picture presented")
else:
    print("start-up in the window: no display (needs Xvfb: apt-get install xvfb)")
PY
