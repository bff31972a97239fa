// lzss_bench - the LZSS codec's memory forms, the ones the game uses, on a
// mixed corpus of several megabytes (text, pictures, sprites, noise),
// against the classic LZSS program's codec (bench/lzss_ref.c, built with
// the same flags) on the same bytes in the same process; and the time the
// game takes to load and trim its whole art list at start-up, against
// reading the archive's two files.
//
//   bench_lzss_bench [--write-corpus FILE]
//
// Processor time of this thread, in rounds that run each side in turn, so
// a machine busy with other work slows both alike; every figure is the
// median of the rounds with their range.  The classic codec's loops take
// their bytes from a cursor over memory here, in place of getc and putc.
// The corpus is built the same way on every run; --write-corpus only saves
// it, so that bench/lzss_files.sh can time whole programs on the same
// bytes.  The game data (zep.gsk/gso, w1.lcr, zepttl.lcr) is taken from
// the build directory above this program when it is there, synthetic
// stand-ins otherwise.
#include "art/loadat.h"
#include "art/lzss.h"
#include "art/rixfile.h"
#include "bench/corpus.h"
#include "bench/lzss_ref.h"
#include "gfx/shape.h"
#include "platform/pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

static std::string data_dir;

static bool have(const char *name)
{
    std::string p = data_dir + "/" + name;
    return access(p.c_str(), R_OK) == 0;
}

static void append_file(std::vector<uint8_t> *v, const char *name)
{
    std::string p = data_dir + "/" + name;
    FILE *f = fopen(p.c_str(), "rb");
    if (!f)
        return;
    uint8_t b[1 << 16];
    size_t n;
    while ((n = fread(b, 1, sizeof b, f)) > 0)
        v->insert(v->end(), b, b + n);
    fclose(f);
}

static std::vector<uint8_t> build_corpus(std::string *what)
{
    std::vector<uint8_t> v;
    char line[200];
    // Text: 1.5 MB of words and lines.
    {
        uint32_t s = 1;
        static const char *const words[] = {"the ",  "hopper ", "crosses ", "road ", "and ",   "river ", "on ",
                                            "logs ", "into ",   "a ",       "goal ", "slot; ", "waves ", "faster.\n"};
        size_t start = v.size();
        while (v.size() - start < 1500000) {
            s = s * 1103515245u + 12345u;
            const char *w = words[(s >> 16) % 14];
            v.insert(v.end(), w, w + strlen(w));
        }
    }
    // Pictures: the game's two, eight times each, or a synthetic scene.
    for (const char *pic : {"w1.lcr", "zepttl.lcr"}) {
        std::vector<uint8_t> px(VGA_BYTES);
        if (have(pic)) {
            rixfile_open(pic);
            rixfile_getrect(0, 0, 320, 200, px.data());
            rixfile_close();
        } else {
            for (int i = 0; i < VGA_BYTES; i++)
                px[i] = (uint8_t)(((i % 320) / 16 + (i / 320) / 8) % 9 * 11 + ((i * 7) % 13 == 0));
        }
        for (int k = 0; k < 8; k++)
            v.insert(v.end(), px.begin(), px.end());
    }
    // Sprites: the archive's data file four times, or synthetic sprites.
    size_t before = v.size();
    for (int k = 0; k < 4; k++)
        append_file(&v, "zep.gso");
    if (v.size() == before)
        for (int k = 0; k < 300000; k++)
            v.push_back((uint8_t)((k % 17 < 3) ? 0 : (k / 17) % 40 + 16));
    // Mixed runs and repeats, then 1 MB of noise.
    std::vector<uint8_t> mix = corpus(500000, 42);
    v.insert(v.end(), mix.begin(), mix.end());
    uint32_t s = 77;
    for (int k = 0; k < 1000000; k++) {
        s = s * 1664525u + 1013904223u;
        v.push_back((uint8_t)(s >> 24));
    }
    snprintf(line, sizeof line, "%.2f MB (text 1.5, pictures %s, sprites %s, mixed 0.5, noise 1.0)", v.size() / 1e6,
             have("w1.lcr") ? "of the game" : "synthetic", have("zep.gso") ? "of the game" : "synthetic");
    *what = line;
    return v;
}

// Seconds of processor time this thread has used: the time it waits for
// the processor on a busy machine does not count.
static double cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

// Seconds one call of f takes: calls repeated for at least `at_least`.
template <class F>
static double seconds_per_call(F f, double at_least)
{
    int calls = 0;
    double t0 = cpu_seconds(), el;
    do {
        f();
        calls++;
        el = cpu_seconds() - t0;
    } while (el < at_least);
    return el / calls;
}

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "median [min-max]" of v, each multiplied by scale, with `digits` decimals.
static std::string spread(const std::vector<double> &v, double scale, int digits)
{
    char b[160];
    snprintf(b, sizeof b, "%.*f [%.*f-%.*f]", digits, median(v) * scale, digits,
             *std::min_element(v.begin(), v.end()) * scale, digits, *std::max_element(v.begin(), v.end()) * scale);
    return b;
}

// The classic codec on memory, from in into out (which has room).
// Returns the bytes written.
static size_t ref_run(void (*codec)(lzss_ref_mem *, lzss_ref_mem *), const std::vector<uint8_t> &in,
                      std::vector<uint8_t> *out)
{
    lzss_ref_mem i = {const_cast<uint8_t *>(in.data()), in.size(), 0}, o = {out->data(), out->size(), 0};
    codec(&i, &o);
    return o.at;
}

constexpr int ROUNDS = 7;

// ROUNDS rounds of ours and then theirs, each timed for at least `at_least`
// seconds: the rates (mb megabytes a call) and the ratio of the medians.
template <class A, class B>
static void race(const char *what, double mb, A ours, B theirs, double at_least)
{
    std::vector<double> a, b, ratio;
    for (int k = 0; k < ROUNDS; k++) {
        double ta = seconds_per_call(ours, at_least), tb = seconds_per_call(theirs, at_least);
        a.push_back(mb / ta);
        b.push_back(mb / tb);
        ratio.push_back(tb / ta);
    }
    printf("%s: %s MB/s; the classic codec %s MB/s: %.2f times as fast (rounds %.2f-%.2f)\n", what,
           spread(a, 1, 1).c_str(), spread(b, 1, 1).c_str(), median(a) / median(b),
           *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
}

int main(int argc, char **argv)
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = 0;
    std::string dir = exe;
    dir = dir.substr(0, dir.rfind('/'));
    data_dir = dir.substr(0, dir.rfind('/')); // build/bench -> build
    setenv("ZEP_VIDEO", "headless", 1);
    setenv("ZEP_HOME", data_dir.c_str(), 1);
    pc_start(1, argv); // its own arguments are not the game's

    std::string what;
    std::vector<uint8_t> in = build_corpus(&what);
    if (argc == 3 && !strcmp(argv[1], "--write-corpus")) {
        FILE *f = fopen(argv[2], "wb");
        if (!f || fwrite(in.data(), 1, in.size(), f) != in.size() || fclose(f) != 0) {
            perror(argv[2]);
            return 1;
        }
        return 0;
    }
    printf("corpus: %s; processor time, median [min-max] of %d rounds, each side in turn\n", what.c_str(), ROUNDS);

    // One pass of each first: the same packed bytes, exact round trips.
    int32_t cap = lzss_worst((int32_t)in.size());
    std::vector<uint8_t> z((size_t)cap), rz((size_t)cap), out(in.size()), rout(in.size());
    int32_t zn = 0, on = 0;
    lzss_encode_mem(in.data(), (int32_t)in.size(), z.data(), cap, &zn);
    size_t rzn = ref_run(lzss_ref_encode, in, &rz);
    bool same = rzn == (size_t)zn && !memcmp(z.data(), rz.data(), rzn);
    z.resize((size_t)zn);
    lzss_decode_mem(z.data(), zn, out.data(), (int32_t)out.size(), &on);
    size_t ron = ref_run(lzss_ref_decode, z, &rout);
    bool exact =
        on == (int32_t)in.size() && out == in && ron == in.size() && std::equal(in.begin(), in.end(), rout.begin());
    printf("packed: %d bytes (%.1f%%); the same bytes as the classic codec: %s; round trips: %s\n", zn,
           100.0 * zn / in.size(), same ? "yes" : "NO", exact ? "exact" : "WRONG");
    if (!same || !exact)
        return 1;

    double mb = in.size() / 1e6;
    race(
        "encode", mb, [&] { lzss_encode_mem(in.data(), (int32_t)in.size(), rz.data(), cap, &zn); },
        [&] { ref_run(lzss_ref_encode, in, &rz); }, 0.3);
    race(
        "decode", mb, [&] { lzss_decode_mem(z.data(), zn, out.data(), (int32_t)out.size(), &on); },
        [&] { ref_run(lzss_ref_decode, z, &rout); }, 0.1);

    if (have("zep.gsk") && have("zep.gso")) {
        // The yardstick: the archive's two files read whole.
        std::vector<uint8_t> files;
        std::vector<double> load, read, ratio;
        for (int k = 0; k < ROUNDS; k++) {
            load.push_back(seconds_per_call(
                [&] {
                    art_initonce();
                    artlist_free(&gbl_art);
                    gbl_art = {};
                },
                0.05));
            read.push_back(seconds_per_call(
                [&] {
                    files.clear();
                    append_file(&files, "zep.gsk");
                    append_file(&files, "zep.gso");
                },
                0.05));
            ratio.push_back(load.back() / read.back());
        }
        art_initonce();
        printf("art list \"zep\": %u slots, load and trim %s ms; reading its two files (%zu bytes) %s ms: "
               "%.2f times that (rounds %.2f-%.2f)\n",
               gbl_art.count, spread(load, 1e3, 3).c_str(), files.size(), spread(read, 1e3, 3).c_str(),
               median(load) / median(read), *std::min_element(ratio.begin(), ratio.end()),
               *std::max_element(ratio.begin(), ratio.end()));
    } else {
        printf("art list: no zep.gsk/zep.gso in %s (make build first)\n", data_dir.c_str());
    }
    return 0;
}
