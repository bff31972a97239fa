#!/bin/sh
# Start-up time to the first title frame, headless and in the window, and
# the peak memory of a whole scripted game.
#   bench/startup.sh [ZEP] [RUNS]
# Headless: the wall time of a run whose script closes the game one tick
# into the title's fade-in (the title picture is then in video memory and
# its first colours on the DAC), median of RUNS runs.  Window: the time
# from starting the program to the first picture that is not all black in
# the window (the ZEP_LATENCY_LOG record), under the running X display or
# an Xvfb of its own, sound on SDL's dummy driver, median of RUNS runs.
# Memory: the peak resident size of a headless game from the title through
# a game (Up held until the last life is lost) and the hall of fame.
zep=$(readlink -f "${1:-build/zep}")
runs=${2:-7}
home=$(mktemp -d "${TMPDIR:-/tmp}/zep-startup.XXXXXX")
. "$(dirname "$0")/xvfb.sh"
trap 'rm -rf "$home"; [ -n "$xpid" ] && kill $xpid 2>/dev/null' EXIT
python3 - "$zep" "$home" "$runs" "$(dirname "$0")/../tests/scenario/start_game.script" <<'PY'
import os, resource, subprocess, sys, time, statistics
zep, home, runs, start = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
def script(name, text):
    p = os.path.join(home, name)
    open(p, "w").write(text)
    return p
quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

# First, while this is the only program started: the peak of the children
# is then the game's own.
game = script("game.txt", open(start).read() + "down up\nwait 2500\nup up\nwait 100\ntype bench\npress enter\nwait 200\n")
env = dict(os.environ, ZEP_VIDEO="headless", ZEP_HOME=home, ZEP_SCRIPT=game, ZEP_CLOCK="1000007")
rc = subprocess.call([zep], env=env, **quiet)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
played = any(os.path.exists(os.path.join(home, f)) for f in ("zep.dat", "zepc.dat"))
print("peak memory of a whole scripted game (title, a game, the hall of fame), headless: %d KB (status %d%s)" % (peak, rc, "" if played else ", NO score file written"))


first = script("first.txt", "wait 1\nexitdump first.bin\n")
times = []
for _ in range(runs):
    env = dict(os.environ, ZEP_VIDEO="headless", ZEP_HOME=home, ZEP_SCRIPT=first)
    t0 = time.perf_counter()
    subprocess.call([zep], env=env, **quiet)
    times.append(time.perf_counter() - t0)
dump = open(os.path.join(home, "first.bin"), "rb").read()
shown = any(dump[:64000]) and any(dump[64000:64768])
print("start-up to the first title frame, headless: %.1f ms (median of %d; title %s)" %
      (1000 * statistics.median(times), runs, "in video memory" if shown else "NOT on screen"))

if os.environ.get("DISPLAY"):
    wait = script("wait.txt", "wait 30\nclose\n")
    log = os.path.join(home, "latency.log")
    times = []
    for _ in range(runs):
        env = dict(os.environ, ZEP_HOME=home, ZEP_SCRIPT=wait, ZEP_LATENCY_LOG=log, SDL_AUDIODRIVER="dummy")
        env.pop("ZEP_VIDEO", None)
        t0 = time.time()
        subprocess.call([zep], env=env, **quiet)
        seen = [int(l.split()[1]) for l in open(log) if l.startswith("present") and l.split()[2] == "1"]
        if seen:
            times.append(seen[0] / 1e6 - t0)
    if times:
        print("start-up to the first title frame, window: %.1f ms (median of %d)" %
              (1000 * statistics.median(times), len(times)))
    else:
        print("start-up in the window: no picture presented")
else:
    print("start-up in the window: no display (needs Xvfb: apt-get install xvfb)")

PY
