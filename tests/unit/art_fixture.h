// art_fixture.h - helpers for the archive, art-list and picture tests:
// files written into the test home, and failures caught through the art
// readers' trap so one test can walk through a table of bad files.
#pragma once
#include "art/artfail.h"
#include "art/getshap.h"
#include "platform/pc.h"

#include <csetjmp>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Writes text or bytes to a file in the game's home.
inline void art_put_file(const char *name, const std::string &data)
{
    FILE *f = pc_fopen(name, "wb");
    ASSERT_NE(f, nullptr) << name;
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

inline std::string art_get_file(const char *name)
{
    std::string s;
    FILE *f = pc_fopen(name, "rb");
    if (!f)
        return s;
    int c;
    while ((c = getc(f)) != EOF)
        s += (char)c;
    fclose(f);
    return s;
}

// A shape of w x h pixels, pixel i = (seed + i) % 251 + 1 unless zero.
struct art_shape {
    std::string name;
    int16_t hx = 0, hy = 0;
    uint16_t w = 0, h = 0;
    std::vector<uint8_t> pix;
};

inline art_shape art_make(const std::string &name, uint16_t w, uint16_t h, int seed)
{
    art_shape s;
    s.name = name;
    s.w = w;
    s.h = h;
    s.hx = (int16_t)(w / 2);
    s.hy = (int16_t)(h / 2);
    for (int i = 0; i < w * h; i++)
        s.pix.push_back((uint8_t)((seed + i) % 251 + 1));
    return s;
}

inline void art_write(const char *stem, const std::vector<art_shape> &shapes, int hot)
{
    std::vector<gsk_shape> g;
    for (const art_shape &s : shapes)
        g.push_back({s.name.c_str(), s.hx, s.hy, s.w, s.h, s.pix.data()});
    ASSERT_EQ(getshap_write(stem, g.data(), (int)g.size(), hot), 0);
}

// Runs f with the failure trap set: returns the abcode of the failure it
// ran into (and its text in art_fail_text), or -1 when it ran through.
template <class F>
int art_trapped(F f)
{
    std::jmp_buf jb;
    art_fail_st.art_fail_text[0] = 0;
    art_fail_st.art_fail_trap = &jb;
    if (setjmp(jb))
        return art_fail_st.art_fail_code;
    f();
    art_fail_st.art_fail_trap = nullptr;
    return -1;
}

inline uint16_t art_u16(const void *p, int at)
{
    const uint8_t *b = (const uint8_t *)p + at;
    return (uint16_t)(b[0] | b[1] << 8);
}
