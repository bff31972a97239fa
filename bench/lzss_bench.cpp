// lzss_bench - throughput of the LZSS codec on a mixed corpus of several
// megabytes (text, pictures, sprites, noise), and the time the game takes
// to load and trim its whole art list at start-up.
//
//   bench_lzss_bench [--write-corpus FILE]
//
// The corpus is built the same way on every run; --write-corpus saves it,
// so another LZSS program can be timed on exactly the same bytes.  The game
// data (zep.gsk/gso, w1.lcr, zepttl.lcr) is taken from the build directory
// above this program when it is there, synthetic stand-ins otherwise.
#include "art/loadat.h"
#include "art/lzss.h"
#include "art/rixfile.h"
#include "bench/corpus.h"
#include "gfx/shape.h"
#include "platform/pc.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using clk = std::chrono::steady_clock;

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
    int c;
    while ((c = getc(f)) != EOF)
        v->push_back((uint8_t)c);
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
        std::vector<uint8_t> px(64000);
        if (have(pic)) {
            rixfile_open(pic);
            rixfile_getrect(0, 0, 320, 200, px.data());
            rixfile_close();
        } else {
            for (int i = 0; i < 64000; i++)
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

template <class F>
static double seconds_per_run(F f, double at_least)
{
    int runs = 0;
    auto t0 = clk::now();
    double el;
    do {
        f();
        runs++;
        el = std::chrono::duration<double>(clk::now() - t0).count();
    } while (el < at_least);
    return el / runs;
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
    pc_start(argc, argv);

    std::string what;
    std::vector<uint8_t> in = build_corpus(&what);
    if (argc == 3 && !strcmp(argv[1], "--write-corpus")) {
        FILE *f = fopen(argv[2], "wb");
        if (!f || fwrite(in.data(), 1, in.size(), f) != in.size() || fclose(f) != 0) {
            perror(argv[2]);
            return 1;
        }
    }
    printf("corpus: %s\n", what.c_str());

    std::vector<uint8_t> z((size_t)lzss_worst((int32_t)in.size()));
    int32_t zn = 0;
    double enc =
        seconds_per_run([&] { lzss_encode_mem(in.data(), (int32_t)in.size(), z.data(), (int32_t)z.size(), &zn); }, 3.0);
    std::vector<uint8_t> out(in.size());
    int32_t on = 0;
    double dec = seconds_per_run([&] { lzss_decode_mem(z.data(), zn, out.data(), (int32_t)out.size(), &on); }, 2.0);
    if (on != (int32_t)in.size() || memcmp(out.data(), in.data(), in.size()) != 0) {
        fprintf(stderr, "round trip failed\n");
        return 1;
    }
    printf("packed: %d bytes (%.1f%%)\n", zn, 100.0 * zn / in.size());
    printf("encode: %.1f MB/s of input\n", in.size() / enc / 1e6);
    printf("decode: %.1f MB/s of output\n", in.size() / dec / 1e6);

    if (have("zep.gsk") && have("zep.gso")) {
        double load = seconds_per_run(
            [&] {
                art_initonce();
                artlist_free(&gbl_art);
                gbl_art = {};
            },
            1.0);
        art_initonce();
        printf("art list \"zep\": %u slots, load and trim %.2f ms\n", gbl_art.count, load * 1e3);
    } else {
        printf("art list: no zep.gsk/zep.gso in %s (make build first)\n", data_dir.c_str());
    }
    return 0;
}
