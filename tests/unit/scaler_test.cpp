// The window's scaler against a plain reference: each pixel repeated
// ceil(out / in) times, then brought to the output size by linear
// filtering, channel by channel; and a partial run writes the pixels of
// the changed source pixels, as a full run would, and says where; and the
// window's changed-only presents show what whole redraws would.
#include "platform/machine.h"
#include "platform/render.h"
#include "platform/scaler.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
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

// What a partial run wrote, against a full run of the new picture: the
// same pixels everywhere, and nothing written outside its rectangles; how
// many rectangles it gave.
size_t expect_partial_as_full(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b,
                              const std::vector<uint64_t> &changed, int sw, int sh, int dw, int dh)
{
    const int pitch = dw * 4 + 8;
    scaler s;
    std::vector<uint8_t> partial((size_t)pitch * dh), full = partial;
    std::vector<scaler_rect> rects;
    scaler_run(&s, a.data(), sw, sh, partial.data(), pitch, dw, dh, nullptr, nullptr);
    // Pixels the partial run leaves alone keep a mark, to see what it wrote.
    std::vector<uint8_t> before = partial;
    render_runs runs;
    render_find_runs(changed.data(), sw, sh, &runs);
    scaler_run(&s, b.data(), sw, sh, partial.data(), pitch, dw, dh, &runs, &rects);
    scaler fresh;
    scaler_run(&fresh, b.data(), sw, sh, full.data(), pitch, dw, dh, nullptr, nullptr);
    EXPECT_EQ(full, partial) << sw << "x" << sh << " -> " << dw << "x" << dh;
    std::vector<bool> in_rect((size_t)dw * dh, false);
    for (size_t i = 0; i < rects.size(); i++) {
        const scaler_rect &r = rects[i];
        if (i) {
            EXPECT_LT(rects[i - 1].y + rects[i - 1].h, r.y) << "rectangles are separate runs of rows, in order";
        }
        EXPECT_TRUE(r.x >= 0 && r.w > 0 && r.x + r.w <= dw && r.y >= 0 && r.h > 0 && r.y + r.h <= dh);
        if (r.x < 0 || r.y < 0 || r.x + r.w > dw || r.y + r.h > dh)
            continue;
        for (int y = r.y; y < r.y + r.h; y++)
            for (int x = r.x; x < r.x + r.w; x++)
                in_rect[(size_t)y * dw + x] = true;
    }
    int wrong = 0;
    for (int y = 0; y < dh && wrong < 3; y++) {
        for (int x = 0; x < dw && wrong < 3; x++) {
            size_t at = (size_t)y * pitch + (size_t)x * 4;
            if (memcmp(&before[at], &full[at], 4) != 0 && !in_rect[(size_t)y * dw + x]) {
                ADD_FAILURE() << "(" << x << ", " << y << ") changed outside the rectangles, " << dw << "x" << dh;
                wrong++;
            }
        }
        // Beyond the picture's width is the window's border: never written.
        for (size_t at = (size_t)y * pitch + (size_t)dw * 4; at < (size_t)(y + 1) * pitch && wrong < 3; at++)
            if (partial[at] != 0) {
                ADD_FAILURE() << "row " << y << " written beyond the picture's width, " << dw << "x" << dh;
                wrong++;
            }
    }
    EXPECT_FALSE(rects.empty());
    return rects.size();
}

// Marks the pixels [x0, x1) of row y as changed in bits (rows of
// render_stride(w) words).
void mark(std::vector<uint64_t> &bits, int w, int y, int x0, int x1)
{
    for (int x = x0; x < x1; x++)
        bits[(size_t)y * render_stride(w) + x / 64] |= 1ull << (x % 64);
}

TEST(Scaler, ChangedRowsOnly)
{
    const int sw = 320, sh = 200;
    std::vector<uint32_t> a((size_t)sw * sh, 0xFF102030u), b = a;
    std::vector<uint64_t> changed((size_t)sh * render_stride(sw), 0);
    for (int r : {0, 57, 58, 199}) {
        mark(changed, sw, r, 0, sw);
        for (int x = 0; x < sw; x++)
            b[(size_t)r * sw + x] = 0xFF000000u | (uint32_t)(x * 977 + r);
    }
    for (auto [dw, dh] : {std::pair{1001, 757}, {960, 720}})
        EXPECT_LT(expect_partial_as_full(a, b, changed, sw, sh, dw, dh), 8u) << "a rectangle a run of rows";
}

TEST(Scaler, ChangedRunsOnly)
{
    // Runs of changed pixels anywhere in a row, several of them, some a
    // pixel long or a pixel apart, the first and last columns among them,
    // on both screens, into the usual window and into sizes whose columns
    // blend and that are smaller than the screen.
    std::mt19937 rng(7);
    const struct {
        int sw, sh;
    } screens[] = {{320, 200}, {720, 400}};
    for (const auto &z : screens) {
        std::vector<uint32_t> a((size_t)z.sw * z.sh);
        for (uint32_t &p : a)
            p = 0xFF000000u | (rng() & 0xFFFFFFu);
        std::vector<uint32_t> b = a;
        std::vector<uint64_t> changed((size_t)z.sh * render_stride(z.sw), 0);
        auto change = [&](int r, int x0, int x1) {
            mark(changed, z.sw, r, x0, x1);
            for (int x = x0; x < x1; x++)
                b[(size_t)r * z.sw + x] ^= 0x00A05010u;
        };
        for (int r = 0; r < z.sh; r += 1 + (int)(rng() % 9)) {
            for (int i = 0; i < 1 + r % 4; i++) {
                int x0 = (int)(rng() % z.sw);
                change(r, x0, std::min(z.sw, x0 + 1 + (int)(rng() % 40)));
            }
            if (r % 3 == 0)
                change(r, 0, 1);
            if (r % 5 == 0)
                change(r, z.sw - 1, z.sw);
            if (r % 7 == 0) {
                change(r, 100, 101);
                change(r, 102, 103);
            }
        }
        for (auto [dw, dh] : {std::pair{960, 720}, {1001, 757}, {1280, 800}, {320, 240}, {250, 170}, {1920, 1080}})
            expect_partial_as_full(a, b, changed, z.sw, z.sh, dw, dh);
    }
}

TEST(Scaler, RunsOfChangedPixels)
{
    // Every changed pixel in a run, runs a few pixels apart joined, and
    // the pixels found changed exactly those that differ.
    const int w = 150;
    std::vector<uint8_t> before(w, 7), now = before;
    for (int x : {0, 1, 5, 6, 60, 63, 64, 65, 66, 127, 149})
        now[x] = 9;
    std::vector<uint64_t> bits(render_stride(w));
    ASSERT_TRUE(render_changed_pixels(now.data(), before.data(), w, 1, 1, bits.data()));
    for (int x = 0; x < w; x++)
        EXPECT_EQ(now[x] != before[x], (bits[x / 64] >> (x % 64) & 1) != 0) << x;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0, x0, x1; render_next_run(bits.data(), w, x, &x0, &x1); x = x1)
        runs.push_back({x0, x1});
    const std::vector<std::pair<int, int>> want = {{0, 7}, {60, 67}, {127, 128}, {149, 150}};
    EXPECT_EQ(want, runs);
    EXPECT_FALSE(render_changed_pixels(before.data(), before.data(), w, 1, 1, bits.data()));
}

TEST(Scaler, ChangedOnlyOverAStretchOfPlay)
{
    // The window's way (render_update converts what changed, the scaler
    // widens it) against the whole picture rendered and scaled afresh, at
    // every present of a stretch like a game's: objects moving over a
    // backdrop, the counters turning, the palette fading out and in, text
    // mode between with its blink, a present with nothing changed.
    auto d = std::make_unique<pc_display>();
    d->mode = MODE_VGA;
    for (size_t i = 0; i < VGA_BYTES; i++)
        d->vram[i] = (uint8_t)(i / 320 / 25 * 16 + i % 320 / 40);
    uint8_t full_dac[DAC_BYTES];
    for (size_t i = 0; i < DAC_BYTES; i++)
        full_dac[i] = (uint8_t)(i * 7 % 64);
    memcpy(d->dac, full_dac, DAC_BYTES);
    for (int i = 0; i < 80 * 25; i++) {
        d->text[i * 2] = (uint8_t)('A' + i % 26);
        d->text[i * 2 + 1] = (uint8_t)(i % 7 == 0 ? 0x9E : 0x17);
    }
    d->cursor_shape = 0x0D0E;
    for (auto [dw, dh] : {std::pair{960, 720}, {1001, 757}}) {
        const int pitch = dw * 4;
        render_frame f;
        scaler window, fresh;
        std::vector<uint8_t> shown((size_t)pitch * dh), want = shown;
        std::vector<uint32_t> px(RENDER_MAX_PIXELS);
        for (int t = 0; t < 120; t++) {
            // Sprites a few pixels along, one over the screen's edge.
            for (int o = 0; o < 6; o++) {
                int x = (o * 53 + t * (o + 1)) % 330, y = (o * 37 + t) % 190;
                for (int r = y; r < y + 10 && r < VGA_H; r++)
                    for (int c = x; c < x + 12 && c < VGA_W; c++)
                        d->vram[r * VGA_W + c] = (uint8_t)(200 + o + t % 3);
            }
            if (t % 18 == 0) // the clock's digits
                memset(&d->vram[190 * VGA_W + 150], t / 18 + 1, 24);
            if (t >= 40 && t < 72) { // fade out, then in
                int level = t < 56 ? 55 - t : t - 56;
                for (size_t i = 0; i < DAC_BYTES; i++)
                    d->dac[i] = (uint8_t)(full_dac[i] * level / 15);
            }
            d->mode = t >= 90 && t < 100 ? MODE_TEXT : MODE_VGA;
            d->cur_col = t % 80;
            d->cur_row = 3;
            bool blink = t % 4 < 2;
            if (render_update(&f, *d, blink, t == 0))
                scaler_run(&window, f.px.data(), f.w, f.h, shown.data(), pitch, dw, dh, t == 0 ? nullptr : &f.changed,
                           nullptr);
            int w, h;
            render_display(*d, px.data(), &w, &h, blink);
            scaler_run(&fresh, px.data(), w, h, want.data(), pitch, dw, dh, nullptr, nullptr);
            ASSERT_EQ(want, shown) << "present " << t << " at " << dw << "x" << dh;
            ASSERT_EQ(0, memcmp(px.data(), f.px.data(), (size_t)w * h * 4)) << "present " << t;
        }
    }
}

} // namespace
