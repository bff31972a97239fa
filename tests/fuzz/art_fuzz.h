// art_fuzz.h - shared set-up of the art readers' fuzz targets: a headless
// machine with a home of its own, input written to files there, and the
// readers' fatal failures caught through their trap.
#pragma once
#include "art/artfail.h"
#include "art/getshap.h"
#include "platform/pc.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

inline void art_fuzz_start()
{
    setenv("ZEP_VIDEO", "headless", 0);
    static char home[] = "/tmp/zep-fuzz.XXXXXX";
    if (!getenv("ZEP_HOME") && mkdtemp(home))
        setenv("ZEP_HOME", home, 1);
    pc_start(0, nullptr);
    pc_keep_running();
}

inline void art_fuzz_file(const char *name, const uint8_t *p, size_t n)
{
    FILE *f = pc_fopen(name, "wb");
    if (!f)
        abort();
    if (n)
        fwrite(p, 1, n, f);
    fclose(f);
}

// The first two bytes give the length of the index; the index goes to
// STEM.gsk, the rest to STEM.gso.
inline void art_fuzz_archive(const char *stem, const uint8_t *data, size_t size)
{
    char gsk[64], gso[64];
    snprintf(gsk, sizeof gsk, "%s.gsk", stem);
    snprintf(gso, sizeof gso, "%s.gso", stem);
    size_t n = size >= 2 ? (size_t)(data[0] | data[1] << 8) : 0;
    const uint8_t *p = data + (size >= 2 ? 2 : size);
    size_t left = size >= 2 ? size - 2 : 0;
    if (n > left)
        n = left;
    art_fuzz_file(gsk, p, n);
    art_fuzz_file(gso, p + n, left - n);
}

// Most inputs are better spent on damaging a good file than on making one
// from nothing: when the first byte is odd, the rest of the input is a list
// of edits to good (a two-byte position and a byte to store there, the
// last odd edit cutting the file at its position), else the input itself.
inline std::vector<uint8_t> art_fuzz_damage(const std::vector<uint8_t> &good, const uint8_t *data, size_t size)
{
    if (size == 0 || !(data[0] & 1))
        return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> f = good;
    for (size_t i = 1; i + 3 <= size && !f.empty(); i += 3) {
        size_t pos = (size_t)(data[i] | data[i + 1] << 8) % f.size();
        if (i + 3 == size && (data[i + 2] & 0x80))
            f.resize(pos);
        else
            f[pos] = data[i + 2];
    }
    return f;
}

inline std::vector<uint8_t> art_fuzz_read(const char *name)
{
    std::vector<uint8_t> v;
    FILE *f = pc_fopen(name, "rb");
    if (!f)
        abort();
    int c;
    while ((c = getc(f)) != EOF)
        v.push_back((uint8_t)c);
    fclose(f);
    return v;
}

// A small good archive in the input layout of art_fuzz_archive.
inline std::vector<uint8_t> art_fuzz_good_archive(int hot)
{
    static uint8_t pix[6 * 5 + 3 * 4];
    for (size_t i = 0; i < sizeof pix; i++)
        pix[i] = (uint8_t)(i % 3 ? i * 11 : 0);
    gsk_shape s[] = {
        {"zep@0", 3, 2, 6, 5, pix},
        {"Car@3", 1, 1, 3, 4, pix + 30},
        {"a_65", 0, 0, 2, 2, pix + 4},
    };
    if (getshap_write("fzgood", s, 3, hot) != 0)
        abort();
    std::vector<uint8_t> gsk = art_fuzz_read("fzgood.gsk"), gso = art_fuzz_read("fzgood.gso");
    std::vector<uint8_t> v = {(uint8_t)gsk.size(), (uint8_t)(gsk.size() >> 8)};
    v.insert(v.end(), gsk.begin(), gsk.end());
    v.insert(v.end(), gso.begin(), gso.end());
    return v;
}
