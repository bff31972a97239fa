// render.cpp - turns the machine's display into RGB pixels, for the
// window and for screenshots, and into the dump that tests compare.
#include "platform/render.h"
#include "platform/machine.h"
#include "platform/textfont.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#if ZEP_PNG
#include <png.h>
#endif
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CELL_W = 9, CELL_H = 16;             // a character cell of the text mode
constexpr int TEXT_W = TEXT_COLS * CELL_W;         // 720
constexpr int TEXT_H = TEXT_ROWS * CELL_H;         // 400
constexpr int CURSOR_TOP = 13, CURSOR_BOTTOM = 15; // the underline cursor's scan lines
constexpr uint8_t ATTR_BLINK = 0x80;
constexpr uint64_t BLINK_HALF_US = 267000;      // the blink's on and off half-periods
constexpr int SHOT_FIRST = 1, SHOT_LAST = 9999; // zep0001.png .. zep9999.png

// A DAC intensity 0..63 (the DAC keeps only the low 6 bits) as 0..255,
// so that 63 is full white.
uint8_t dac_8bit(uint8_t v)
{
    return (uint8_t)((v & 63u) * 255u / 63u);
}

uint32_t dac_rgb(const uint8_t *dac, int i)
{
    uint32_t r = dac_8bit(dac[i * 3]), g = dac_8bit(dac[i * 3 + 1]), b = dac_8bit(dac[i * 3 + 2]);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// One scan line of character ch as the nine pixels the screen shows:
// the glyph's eight, then a ninth that repeats the eighth for the line
// drawing characters C0h..DFh, so that their lines run on into the next
// cell, and is blank for every other character.
uint16_t cell_bits(uint8_t ch, int y)
{
    uint16_t bits = (uint16_t)(pc_textfont[ch][y] << 1);
    if (ch >= 0xC0 && ch <= 0xDF)
        bits |= (bits >> 1) & 1u;
    return bits;
}

} // namespace

void render_display(const pc_display &v, uint32_t *buf, int *w, int *h, bool blink_on)
{
    if (v.mode == MODE_VGA) {
        uint32_t pal[256];
        render_palette(v.dac, pal);
        for (size_t i = 0; i < VGA_BYTES; i++)
            buf[i] = pal[v.vram[i]];
        *w = VGA_W;
        *h = VGA_H;
        return;
    }
    // Text mode: 80 x 25 cells of 9 x 16.
    *w = TEXT_W;
    *h = TEXT_H;
    for (int row = 0; row < TEXT_ROWS; row++)
        for (int col = 0; col < TEXT_COLS; col++) {
            uint8_t ch = v.text[(row * TEXT_COLS + col) * 2];
            uint8_t at = v.text[(row * TEXT_COLS + col) * 2 + 1];
            uint32_t fg = dac_rgb(v.dac, at & 15), bg = dac_rgb(v.dac, (at >> 4) & 7);
            bool hide = (at & ATTR_BLINK) && !blink_on;
            for (int y = 0; y < CELL_H; y++) {
                uint16_t bits = hide ? 0 : cell_bits(ch, y);
                uint32_t *p = buf + (row * CELL_H + y) * TEXT_W + col * CELL_W;
                for (int x = 0; x < CELL_W; x++)
                    p[x] = bits & (0x100 >> x) ? fg : bg;
            }
        }
    if (display_cursor_visible(v) && blink_on && v.cur_row >= 0 && v.cur_row < TEXT_ROWS) {
        uint8_t at = v.text[(v.cur_row * TEXT_COLS + v.cur_col) * 2 + 1];
        uint32_t fg = dac_rgb(v.dac, at & 15);
        for (int y = CURSOR_TOP; y < CURSOR_BOTTOM; y++)
            for (int x = 0; x < CELL_W; x++)
                buf[(v.cur_row * CELL_H + y) * TEXT_W + v.cur_col * CELL_W + x] = fg;
    }
}

void render_palette(const uint8_t *dac, uint32_t pal[256])
{
    for (int i = 0; i < 256; i++)
        pal[i] = dac_rgb(dac, i);
}

bool render_changed_pixels(const uint8_t *now, const uint8_t *before, int w, int h, int bpp, uint64_t *changed)
{
    const size_t n = (size_t)w * bpp, words = n / 8;
    const int stride = render_stride(w);
    bool any = false;
    for (int y = 0; y < h; y++) {
        const uint8_t *a = now + (size_t)y * n, *b = before + (size_t)y * n;
        uint64_t *bits = changed + (size_t)y * stride;
        memset(bits, 0, sizeof *bits * (size_t)stride);
        if (memcmp(a, b, n) == 0)
            continue;
        any = true;
        // Eight bytes at a time, then the bytes of a word that differs.
        for (size_t i = 0; i < words; i++) {
            uint64_t u, v;
            memcpy(&u, a + i * 8, 8);
            memcpy(&v, b + i * 8, 8);
            if (u == v)
                continue;
            if (bpp == 1) {
                // Bit 8k of t for each byte k that differs, then the
                // multiply gathers them into bits 56 + k (no two of its
                // partial products meet, so nothing carries).
                uint64_t t = u ^ v;
                t |= t >> 4;
                t |= t >> 2;
                t |= t >> 1;
                t &= 0x0101010101010101ull;
                bits[i / 8] |= ((t * 0x0102040810204080ull) >> 56) << (i % 8 * 8);
                continue;
            }
            for (size_t k = i * 8; k < i * 8 + 8; k++)
                if (a[k] != b[k])
                    bits[k / bpp / 64] |= 1ull << (k / bpp % 64);
        }
        for (size_t k = words * 8; k < n; k++)
            if (a[k] != b[k])
                bits[k / bpp / 64] |= 1ull << (k / bpp % 64);
    }
    return any;
}

namespace {

// The first bit at or after x (below w) that is set, or clear with
// flip; w when there is none.
int find_bit(const uint64_t *bits, int w, int x, bool flip)
{
    const uint64_t invert = flip ? ~0ull : 0;
    for (int i = x / 64; i * 64 < w; i++) {
        uint64_t m = (bits[i] ^ invert) & (i == x / 64 ? ~0ull << (x % 64) : ~0ull);
        if (m)
            return std::min(w, i * 64 + __builtin_ctzll(m));
    }
    return w;
}

} // namespace

bool render_next_run(const uint64_t *bits, int w, int x, int *x0, int *x1)
{
    int start = find_bit(bits, w, x, false);
    if (start >= w)
        return false;
    int end = find_bit(bits, w, start, true);
    for (int next; end < w && (next = find_bit(bits, w, end, false)) < w && next - end < RENDER_RUN_GAP;)
        end = find_bit(bits, w, next, true);
    *x0 = start;
    *x1 = end;
    return true;
}

void render_find_runs(const uint64_t *bits, int w, int h, render_runs *runs)
{
    runs->run.clear();
    runs->row.resize((size_t)h + 1);
    const int stride = render_stride(w);
    for (int y = 0, x0, x1; y < h; y++) {
        runs->row[y] = (int)runs->run.size();
        const uint64_t *r = bits + (size_t)y * stride;
        bool any = false;
        for (int i = 0; i < stride; i++)
            any = any || r[i];
        if (any)
            for (int x = 0; render_next_run(r, w, x, &x0, &x1); x = x1)
                runs->run.push_back({x0, x1});
    }
    runs->row[h] = (int)runs->run.size();
}

bool render_update(render_frame *f, const pc_display &d, bool blink_on, bool all)
{
    if (f->px.empty()) {
        f->px.resize(RENDER_MAX_PIXELS);
        f->bits.resize((size_t)TEXT_H * render_stride(TEXT_W));
        f->vram.resize(VGA_BYTES);
        f->dac.resize(DAC_BYTES);
    }
    all = all || !f->valid || f->mode != d.mode;
    bool any = true;
    if (d.mode == MODE_VGA) {
        f->w = VGA_W;
        f->h = VGA_H;
        all = all || memcmp(f->dac.data(), d.dac, DAC_BYTES) != 0;
        if (!all) {
            any = render_changed_pixels(d.vram, f->vram.data(), VGA_W, VGA_H, 1, f->bits.data());
            render_find_runs(f->bits.data(), VGA_W, VGA_H, &f->changed);
        }
        uint32_t pal[256];
        render_palette(d.dac, pal);
        if (all) {
            for (size_t i = 0; i < VGA_BYTES; i++)
                f->px[i] = pal[d.vram[i]];
            memcpy(f->vram.data(), d.vram, VGA_BYTES);
        } else {
            // The rows without a run are the same: only the others are
            // taken over.
            for (int y = 0; y < VGA_H; y++) {
                if (f->changed.row[y] == f->changed.row[y + 1])
                    continue;
                for (int r = f->changed.row[y]; r < f->changed.row[y + 1]; r++)
                    for (int i = y * VGA_W + f->changed.run[r].x0; i < y * VGA_W + f->changed.run[r].x1; i++)
                        f->px[i] = pal[d.vram[i]];
                memcpy(&f->vram[(size_t)y * VGA_W], &d.vram[y * VGA_W], VGA_W);
            }
        }
        memcpy(f->dac.data(), d.dac, DAC_BYTES);
    } else {
        render_display(d, f->px.data(), &f->w, &f->h, blink_on);
        size_t n = (size_t)f->w * f->h;
        all = all || f->text_px.size() != n;
        if (!all) {
            any = render_changed_pixels((const uint8_t *)f->px.data(), (const uint8_t *)f->text_px.data(), f->w, f->h,
                                        4, f->bits.data());
            render_find_runs(f->bits.data(), f->w, f->h, &f->changed);
        }
        f->text_px.assign(f->px.begin(), f->px.begin() + (ptrdiff_t)n);
    }
    if (all) {
        f->changed.run.assign((size_t)f->h, pixel_run{0, f->w});
        f->changed.row.resize((size_t)f->h + 1);
        for (int y = 0; y <= f->h; y++)
            f->changed.row[y] = y;
    }
    f->mode = d.mode;
    f->valid = true;
    return any;
}

bool render_blink_phase(uint64_t now_us)
{
    return (now_us / BLINK_HALF_US) % 2 == 0;
}

bool render_changed(const pc_display &shown, bool blink_shown, const pc_display &d, bool blink_now)
{
    if (d.mode != shown.mode || memcmp(d.dac, shown.dac, DAC_BYTES) != 0)
        return true;
    if (d.mode == MODE_VGA)
        return memcmp(d.vram, shown.vram, VGA_BYTES) != 0;
    return blink_now != blink_shown || memcmp(d.text, shown.text, TEXT_BYTES) != 0 || d.cur_col != shown.cur_col ||
           d.cur_row != shown.cur_row || display_cursor_visible(d) != display_cursor_visible(shown);
}

namespace {

// One picture through libpng's simple interface: 8-bit indices into the
// 256-colour colormap, or RGB bytes when colormap is null.  The page's
// build has no libpng: the browser takes its own pictures.
bool write_png(FILE *f, int w, int h, const uint8_t *pix, const uint8_t *colormap)
{
#if ZEP_PNG
    png_image im;
    memset(&im, 0, sizeof im);
    im.version = PNG_IMAGE_VERSION;
    im.width = (png_uint_32)w;
    im.height = (png_uint_32)h;
    im.format = colormap ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    im.colormap_entries = colormap ? 256 : 0;
    return png_image_write_to_stdio(&im, f, 0, pix, 0, colormap) != 0;
#else
    (void)f, (void)w, (void)h, (void)pix, (void)colormap;
    return false;
#endif
}

} // namespace

bool render_write_png_indexed(FILE *f, int w, int h, const uint8_t *pix, const uint8_t *rgb)
{
    return write_png(f, w, h, pix, rgb);
}

bool render_write_png(const pc_display &d, FILE *f)
{
    if (d.mode == MODE_VGA) {
        // The bytes of video memory are the picture's indices as they are.
        uint8_t colormap[DAC_BYTES];
        for (size_t i = 0; i < DAC_BYTES; i++)
            colormap[i] = dac_8bit(d.dac[i]);
        return write_png(f, VGA_W, VGA_H, d.vram, colormap);
    }
    std::vector<uint32_t> px(RENDER_MAX_PIXELS);
    int w, h;
    render_display(d, px.data(), &w, &h, true);
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (int i = 0; i < w * h; i++) {
        rgb[i * 3] = (uint8_t)(px[i] >> 16);
        rgb[i * 3 + 1] = (uint8_t)(px[i] >> 8);
        rgb[i * 3 + 2] = (uint8_t)px[i];
    }
    return write_png(f, w, h, rgb.data(), nullptr);
}

bool render_write_shot(const pc_display &d, const char *path)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = render_write_png(d, f);
    return fclose(f) == 0 && ok;
}

int render_save_screenshot(const pc_display &d, const char *dir, int *next)
{
    for (int n = *next < SHOT_FIRST ? SHOT_FIRST : *next; n <= SHOT_LAST; n++) {
        char path[PATH_MAX];
        snprintf(path, sizeof path, "%s/zep%04d.png", dir, n);
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return 0;
        FILE *f = fdopen(fd, "wb");
        bool ok = f && render_write_png(d, f);
        ok = (f ? fclose(f) == 0 : close(fd) == 0) && ok;
        if (!ok) {
            unlink(path); // no half-written shot left behind
            return 0;
        }
        *next = n + 1;
        return n;
    }
    return 0;
}

bool render_write_dump(const pc_display &d, const char *path)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(d.vram, 1, VGA_BYTES, f) == VGA_BYTES && fwrite(d.dac, 1, DAC_BYTES, f) == DAC_BYTES &&
              fwrite(d.text, 1, TEXT_BYTES, f) == TEXT_BYTES && fputc(d.mode, f) != EOF;
    return fclose(f) == 0 && ok;
}

bool render_write_mono(const pc_display &d, const char *path)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(d.mono, 1, TEXT_BYTES, f) == TEXT_BYTES;
    return fclose(f) == 0 && ok;
}

void render_mono(const pc_display &d, uint32_t *buf)
{
    // The monochrome card knew normal, bright, underlined and reverse
    // cells, in the green of its phosphor.
    constexpr uint32_t INK = 0xFF33CC66u, BRIGHT = 0xFF99FFAAu, PAPER = 0xFF000000u;
    constexpr uint8_t ATTR_REVERSE = 0x70, ATTR_UNDERLINE = 0x01, ATTR_BRIGHT = 0x08;
    constexpr int UNDERLINE_ROW = 14;
    for (int row = 0; row < TEXT_ROWS; row++)
        for (int col = 0; col < TEXT_COLS; col++) {
            uint8_t ch = d.mono[(row * TEXT_COLS + col) * 2];
            uint8_t at = d.mono[(row * TEXT_COLS + col) * 2 + 1];
            bool reverse = (at & 0x77) == ATTR_REVERSE;
            bool blank = (at & 0x77) == 0;
            uint32_t fg = reverse ? PAPER : at & ATTR_BRIGHT ? BRIGHT : INK;
            uint32_t bg = reverse ? INK : PAPER;
            for (int y = 0; y < CELL_H; y++) {
                uint16_t bits = blank ? 0 : cell_bits(ch, y);
                if (!reverse && (at & 0x07) == ATTR_UNDERLINE && y == UNDERLINE_ROW)
                    bits = 0x1FF;
                uint32_t *p = buf + (row * CELL_H + y) * TEXT_W + col * CELL_W;
                for (int x = 0; x < CELL_W; x++)
                    p[x] = bits & (0x100 >> x) ? fg : bg;
            }
        }
}
