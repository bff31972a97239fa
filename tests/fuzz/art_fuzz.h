// art_fuzz.h - shared set-up of the art readers' fuzz targets: a headless
// machine with a home of its own, input written to files there, and the
// readers' fatal failures caught through their trap.
#pragma once
#include "art/artfail.h"
#include "platform/pc.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
