#!/bin/sh
# zeptool lzss on whole files of 6 MB and 60 MB: processor time to encode
# and to decode, median of RUNS runs, and the round trip checked.
#   bench/lzss_files.sh [BUILD_DIR] [RUNS]
# The files are the LZSS benchmark's mixed corpus (text, the game's
# pictures and sprites, runs, noise) repeated to length.  With LZSS_REF
# naming another LZSS program that takes "e IN OUT" and "d IN OUT" (the
# classic public-domain LZSS.C, say, built by whoever runs this; it is not
# part of the game), it is timed on the same files and compared: the bar
# is a decode at least twice as fast and an encode no slower, with the
# same packed bytes.
build=${1:-build}
runs=${2:-3}
dir=$(mktemp -d "${TMPDIR:-/tmp}/zep-lzss.XXXXXX")
trap 'rm -rf "$dir"' EXIT
"$build/bench/bench_lzss_bench" --write-corpus "$dir/corpus" >/dev/null || exit 1
python3 - "$build/zeptool" "$dir" "$runs" "${LZSS_REF:-}" <<'PY'
import filecmp, os, resource, statistics, subprocess, sys
zeptool, d, runs, ref = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
corpus = open(os.path.join(d, "corpus"), "rb").read()
def cpu(cmd):
    ts = []
    for _ in range(runs):
        r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)
        r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        ts.append(r1.ru_utime - r0.ru_utime + r1.ru_stime - r0.ru_stime)
    return statistics.median(ts)
for mb in (6, 60):
    f = os.path.join(d, "f%d" % mb)
    n = mb * 1000000
    open(f, "wb").write((corpus * (n // len(corpus) + 1))[:n])
    enc = cpu([zeptool, "lzss", "encode", f, f + ".z"])
    dec = cpu([zeptool, "lzss", "decode", f + ".z", f + ".out"])
    ok = filecmp.cmp(f, f + ".out", shallow=False)
    print("zeptool lzss, %d MB: encode %.3f s (%.1f MB/s), decode %.3f s (%.0f MB/s), packed to %.1f%%, round trip %s" %
          (mb, enc, mb / enc, dec, mb / dec, 100.0 * os.path.getsize(f + ".z") / n, "exact" if ok else "WRONG"))
    if ref:
        renc = cpu([ref, "e", f, f + ".r"])
        rdec = cpu([ref, "d", f + ".z", f + ".rout"])
        same = filecmp.cmp(f + ".z", f + ".r", shallow=False)
        print("  against %s: encode %.3f s (zeptool %.2f times as fast; bar: not slower: %s), "
              "decode %.3f s (zeptool %.2f times as fast; bar 2: %s), same packed bytes: %s" %
              (os.path.basename(ref), renc, renc / enc, "met" if enc <= renc else "NOT met", rdec, rdec / dec,
               "met" if rdec >= 2 * dec else "NOT met", same))
if not ref:
    print("  (LZSS_REF=program compares with another LZSS program on the same files)")
PY
