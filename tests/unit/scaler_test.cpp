// The window's scaler against a plain reference: each pixel repeated
// ceil(out / in) times, then brought to the output size by linear
// filtering, channel by channel; and a partial run writes exactly the rows
// of the changed source rows, as a full run would.
#include "platform/scaler.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Source pixel and weight of the second for output position o, by the
// description above: centres in 1/256 of an enlarged pixel.
void ref_map(int n, int out, int o, int *a, int *b, int *w)
{
    int64_t k = std::max<int64_t>(1, (out + n - 1) / n), big = n * k;
    int64_t p = std::max<int64_t>(0, ((2 * (int64_t)o + 1) * big * 256) / (2 * (int64_t)out) - 128);
    int64_t i0 = p >> 8, i1 = std::min(i0 + 1, big - 1);
    *a = (int)(i0 / k);
    *b = (int)(i1 / k);
    *w = *a == *b ? 0 : (int)(p & 255);
}

uint32_t ref_mix(uint32_t x, uint32_t y, int w)
{
    uint32_t r = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        r |= (((x >> shift & 0xFF) * (uint32_t)(256 - w) + (y >> shift & 0xFF) * (uint32_t)w) >> 8) << shift;
    return r;
}

std::vector<uint32_t> reference(const std::vector<uint32_t> &src, int sw, int sh, int dw, int dh)
{
    std::vector<uint32_t> out((size_t)dw * dh);
    for (int y = 0; y < dh; y++) {
        int ra, rb, rw;
        ref_map(sh, dh, y, &ra, &rb, &rw);
        for (int x = 0; x < dw; x++) {
            int ca, cb, cw;
            ref_map(sw, dw, x, &ca, &cb, &cw);
            auto row = [&](int r) { return ref_mix(src[(size_t)r * sw + ca], src[(size_t)r * sw + cb], cw); };
            out[(size_t)y * dw + x] = ref_mix(row(ra), row(rb), rw);
        }
    }
    return out;
}

TEST(Scaler, MatchesThePlainReference)
{
    // The screens' sizes into the default window, odd windows, full
    // screens, and smaller than the source.
    const struct {
        int sw, sh, dw, dh;
    } sizes[] = {{320, 200, 960, 720},   {320, 200, 320, 240}, {320, 200, 1001, 757}, {320, 200, 1280, 800},
                 {320, 200, 1920, 1080}, {720, 400, 960, 720}, {720, 400, 640, 480},  {320, 200, 2560, 1920},
                 {320, 200, 640, 400},   {13, 7, 100, 61}};
    std::mt19937 rng(21);
    for (const auto &z : sizes) {
        std::vector<uint32_t> src((size_t)z.sw * z.sh);
        for (uint32_t &p : src)
            p = 0xFF000000u | (rng() & 0xFFFFFFu);
        const int pitch = z.dw * 4 + 12; // rows need not be packed
        std::vector<uint8_t> got((size_t)pitch * z.dh);
        scaler s;
        scaler_run(&s, src.data(), z.sw, z.sh, got.data(), pitch, z.dw, z.dh, nullptr, nullptr);
        std::vector<uint32_t> want = reference(src, z.sw, z.sh, z.dw, z.dh);
        int wrong = 0;
        for (int y = 0; y < z.dh && wrong < 3; y++)
            for (int x = 0; x < z.dw && wrong < 3; x++) {
                uint32_t g;
                memcpy(&g, &got[(size_t)y * pitch + (size_t)x * 4], 4);
                if (g != want[(size_t)y * z.dw + x]) {
                    ADD_FAILURE() << z.sw << "x" << z.sh << " -> " << z.dw << "x" << z.dh << " at (" << x << ", " << y
                                  << "): " << std::hex << g << " not " << want[(size_t)y * z.dw + x];
                    wrong++;
                }
            }
    }
}

TEST(Scaler, ChangedRowsOnly)
{
    const int sw = 320, sh = 200, dw = 1001, dh = 757, pitch = dw * 4;
    std::vector<uint32_t> a((size_t)sw * sh, 0xFF102030u), b = a;
    std::vector<bool> changed(sh, false);
    for (int r : {0, 57, 58, 199}) {
        changed[r] = true;
        for (int x = 0; x < sw; x++)
            b[(size_t)r * sw + x] = 0xFF000000u | (uint32_t)(x * 977 + r);
    }
    scaler s;
    std::vector<uint8_t> partial((size_t)pitch * dh), full = partial;
    std::vector<scaler_band> bands;
    scaler_run(&s, a.data(), sw, sh, partial.data(), pitch, dw, dh, nullptr, nullptr);
    // Rows the partial run leaves alone keep a mark, to see what it wrote.
    std::vector<uint8_t> before = partial;
    scaler_run(&s, b.data(), sw, sh, partial.data(), pitch, dw, dh, &changed, &bands);
    scaler fresh;
    scaler_run(&fresh, b.data(), sw, sh, full.data(), pitch, dw, dh, nullptr, nullptr);
    EXPECT_EQ(full, partial);
    std::vector<bool> in_band(dh, false);
    for (size_t i = 0; i < bands.size(); i++) {
        if (i) {
            EXPECT_LT(bands[i - 1].y + bands[i - 1].h, bands[i].y) << "bands are separate runs, in order";
        }
        for (int y = bands[i].y; y < bands[i].y + bands[i].h; y++)
            in_band[y] = true;
    }
    for (int y = 0; y < dh; y++) {
        bool differs = memcmp(&before[(size_t)y * pitch], &full[(size_t)y * pitch], (size_t)pitch) != 0;
        EXPECT_TRUE(!differs || in_band[y]) << "row " << y << " changed outside the bands";
    }
    EXPECT_FALSE(bands.empty());
    EXPECT_LT(bands.size(), 8u);
}

} // namespace
