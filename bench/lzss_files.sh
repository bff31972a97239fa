#!/bin/sh
# zeptool lzss on whole files of 6 MB and 60 MB against the classic LZSS
# program, both timed in the same run: processor time (user + system) to
# encode and to decode, and the peak resident memory of each process, each
# a median over RUNS runs with its range.  The runs alternate between the
# two programs, so a machine busy with other work slows both alike.
#   bench/lzss_files.sh [BUILD_DIR] [RUNS]     (RUNS: 5 by default)
# The files are the LZSS benchmark's mixed corpus (text, the game's
# pictures and sprites, runs, noise) repeated to length.  The yardstick is
# BUILD_DIR/bench/lzss_ref, the classic program written out plainly in C
# and built with the same flags; LZSS_REF=program puts another LZSS program
# that takes "e IN OUT" and "d IN OUT" in its place.  Each process is run
# and measured by BUILD_DIR/bench/runstat (wait4 on that process alone);
# /bin/true measured the same way shows the floor of that measure.  The
# bars: decode at least 3 times as fast, encode at least as fast, memory at
# most twice the yardstick's, the same packed bytes and exact round trips.
build=${1:-build}
runs=${2:-5}
ref=${LZSS_REF:-$build/bench/lzss_ref}
dir=$(mktemp -d "${TMPDIR:-/tmp}/zep-lzss.XXXXXX")
trap 'rm -rf "$dir"' EXIT
"$build/bench/bench_lzss_bench" --write-corpus "$dir/corpus" >/dev/null || exit 1
python3 - "$build/zeptool" "$ref" "$build/bench/runstat" "$dir" "$runs" <<'PY'
import filecmp, os, statistics, subprocess, sys
zeptool, ref, runstat, d, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])

def run(cmd):
    """Processor seconds and peak KB of one run of cmd, as runstat saw it."""
    out = subprocess.run([runstat, "-q"] + cmd, stdout=subprocess.PIPE, check=True, text=True).stdout.split()
    f = dict(zip(out[0::2], out[1::2]))
    if f["status"] != "0":
        sys.exit("%s failed with status %s" % (" ".join(cmd), f["status"]))
    return float(f["user"]) + float(f["sys"]), int(f["maxrss"])

def spread(xs, fmt):
    return (fmt + " [" + fmt + "-" + fmt + "]") % (statistics.median(xs), min(xs), max(xs))

def race(ours, theirs):
    """Runs both in turn; their times and peaks, and the ratios of each pair."""
    a, b = [], []
    for _ in range(runs):
        a.append(run(ours))
        b.append(run(theirs))
    return a, b

floor = [run(["/bin/true"])[1] for _ in range(runs)]
print("yardstick: %s; %d runs of each, alternating; processor time (user + system), median [min-max]" %
      (os.path.basename(ref), runs))
corpus = open(os.path.join(d, "corpus"), "rb").read()
failed = False
for mb in (6, 60):
    f = os.path.join(d, "f%d" % mb)
    n = mb * 1000000
    open(f, "wb").write((corpus * (n // len(corpus) + 1))[:n])
    enc, renc = race([zeptool, "lzss", "encode", f, f + ".z"], [ref, "e", f, f + ".r"])
    dec, rdec = race([zeptool, "lzss", "decode", f + ".z", f + ".out"], [ref, "d", f + ".z", f + ".rout"])
    same = filecmp.cmp(f + ".z", f + ".r", shallow=False)
    ok = filecmp.cmp(f, f + ".out", shallow=False) and filecmp.cmp(f, f + ".rout", shallow=False)
    print("%d MB, packed to %.1f%%: same packed bytes as the yardstick: %s; round trips: %s" %
          (mb, 100.0 * os.path.getsize(f + ".z") / n, "yes" if same else "NO", "exact" if ok else "WRONG"))
    failed |= not (same and ok)
    for what, ours, theirs, bar in (("encode", enc, renc, 1.0), ("decode", dec, rdec, 3.0)):
        t, rt = [x[0] for x in ours], [x[0] for x in theirs]
        ratio = [b / a for a, b in zip(t, rt)]
        r = statistics.median(rt) / statistics.median(t)
        print("  %s: zeptool %s s (%.0f MB/s), yardstick %s s: %.2f times as fast (pairs %.2f-%.2f); bar %.0fx: %s" %
              (what, spread(t, "%.4f"), mb / statistics.median(t), spread(rt, "%.4f"), r, min(ratio), max(ratio),
               bar, "met" if r >= bar else "NOT met"))
    m = [x[1] for x in enc + dec]
    rm = [x[1] for x in renc + rdec]
    r = statistics.median(m) / statistics.median(rm)
    print("  peak memory (encode and decode runs): zeptool %s KB, yardstick %s KB: %.2f times; bar 2x: %s" %
          (spread(m, "%d"), spread(rm, "%d"), r, "met" if r <= 2.0 else "NOT met"))
print("the measure's floor: /bin/true peaks at %s KB measured the same way" % spread(floor, "%d"))
sys.exit(1 if failed else 0)
PY
