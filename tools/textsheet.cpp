// textsheet.cpp - zeptool textsheet: the text screens' face, every one of
// the 256 characters of code page 437 as the window shows them.
//
// The sheet is a text screen of its own, rendered by the same code as the
// game's text screens (nine-pixel cells, the ninth column of the line
// drawing characters repeated), then enlarged: a grid of the characters
// with their codes, the same rows again with the cells side by side on a
// blue ground so that lines and blocks show how they join, and samples.
#include "tools/tool.h"

#include "platform/machine.h"
#include "platform/render.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int SCALE = 2;
// The sheet's colours, as text attributes and DAC entries of their own.
constexpr uint8_t A_TEXT = 0x07, A_HEAD = 0x0E, A_GLYPH = 0x0F, A_JOINED = 0x1F;
constexpr uint8_t SHEET_DAC[16][3] = {{0, 0, 0}, {4, 8, 34},   {0, 0, 0},    {0, 0, 0},   {0, 0, 0}, {0, 0, 0},
                                      {0, 0, 0}, {44, 44, 44}, {0, 0, 0},    {0, 0, 0},   {0, 0, 0}, {0, 0, 0},
                                      {0, 0, 0}, {0, 0, 0},    {63, 58, 22}, {63, 63, 63}};

const char *const SAMPLES[] = {
    "The quick brown fox jumps over the lazy",
    "dog.  THE QUICK BROWN FOX!  0123456789",
    "Type <Exit> to return...  C:\\ZEP>",
};
// Code page 437 bytes: accents and symbols, and a frame of each weight.
const char SAMPLE_437[] = "\x80\x61 \x82t\x82, tr\x8as bien; \x8erger \x81"
                          "ber \x99l; a\xa4o \xa8qu\x82? 3\xab \xe0\xe1\xe3\xe4\xe6 "
                          "\xf1\xf2\xf3\xf6\xf7\xf8\xfb\xfd\xfe \x01\x02\x03\x04\x05\x06\x0e\x0f";
const char SAMPLE_LAST[] = "gypsy quips; jiggly yoghurt.  (a+b)*c = {x: y}  100% \"Zep\" #1 @ $5 & |";
const char *const FRAMES[] = {
    "\xc9\xcd\xcd\xd1\xcd\xcd\xbb  \xda\xc4\xc4\xc2\xc4\xc4\xbf  \xd6\xc4\xd2\xc4\xb7  \xd5\xcd\xd1\xcd\xb8",
    "\xc7\xc4\xc4\xc5\xc4\xc4\xb6  \xc3\xc4\xc4\xc5\xc4\xc4\xb4  \xcc\xcd\xce\xcd\xb9  \xc6\xcd\xd8\xcd\xb5",
    "\xc8\xcd\xcd\xcf\xcd\xcd\xbc  \xc0\xc4\xc4\xc1\xc4\xc4\xd9  \xd3\xc4\xd0\xc4\xbd  \xd4\xcd\xcf\xcd\xbe",
};

void put(pc_display &d, int col, int row, uint8_t ch, uint8_t attr)
{
    if (col < 0 || col >= TEXT_COLS || row < 0 || row >= TEXT_ROWS)
        return;
    d.text[(row * TEXT_COLS + col) * 2] = ch;
    d.text[(row * TEXT_COLS + col) * 2 + 1] = attr;
}

void puts_at(pc_display &d, int col, int row, const char *s, uint8_t attr)
{
    for (; *s; s++)
        put(d, col++, row, (uint8_t)*s, attr);
}

} // namespace

int tool_textsheet(int argc, char **argv)
{
    if (argc != 2 || !strcmp(argv[1], "--help")) {
        printf("usage: zeptool textsheet FILE.png\n"
               "Renders all 256 characters of the text screens' face (code page 437) as the\n"
               "window shows them, in 9 x 16 cells, twice enlarged, into an RGB PNG.\n");
        return argc == 2 ? 0 : 2;
    }
    auto d = std::make_unique<pc_display>();
    memset(d.get(), 0, sizeof *d);
    d->mode = MODE_TEXT;
    d->cursor_shape = 0x2000; // no cursor
    memcpy(d->dac, SHEET_DAC, sizeof SHEET_DAC);
    for (int i = 0; i < TEXT_COLS * TEXT_ROWS; i++) {
        d->text[i * 2] = ' ';
        d->text[i * 2 + 1] = A_TEXT;
    }

    puts_at(*d, 1, 0, "Zep's text face: code page 437, 8 x 16 glyphs shown in 9 x 16 cells", A_HEAD);
    char label[8];
    for (int i = 0; i < 16; i++) {
        snprintf(label, sizeof label, "%X", i);
        puts_at(*d, 5 + 3 * i, 2, label, A_HEAD);
        snprintf(label, sizeof label, "%X_", i);
        puts_at(*d, 1, 3 + i, label, A_HEAD);
        for (int j = 0; j < 16; j++) {
            uint8_t ch = (uint8_t)(i * 16 + j);
            put(*d, 5 + 3 * j, 3 + i, ch, A_GLYPH);
            put(*d, 57 + j, 3 + i, ch, A_JOINED);
        }
    }
    puts_at(*d, 57, 2, "side by side", A_HEAD);
    for (int i = 0; i < 3; i++) {
        puts_at(*d, 1, 20 + i, SAMPLES[i], A_TEXT);
        puts_at(*d, 44, 20 + i, FRAMES[i], A_GLYPH);
    }
    puts_at(*d, 1, 23, SAMPLE_437, A_GLYPH);
    puts_at(*d, 1, 24, SAMPLE_LAST, A_TEXT);

    std::vector<uint32_t> px(RENDER_MAX_PIXELS);
    int w, h;
    render_display(*d, px.data(), &w, &h, true);
    std::vector<uint8_t> rgba((size_t)w * SCALE * h * SCALE * 4);
    for (int y = 0; y < h * SCALE; y++)
        for (int x = 0; x < w * SCALE; x++) {
            uint32_t p = px[(size_t)(y / SCALE) * w + x / SCALE];
            uint8_t *o = &rgba[((size_t)y * w * SCALE + x) * 4];
            o[0] = (uint8_t)(p >> 16);
            o[1] = (uint8_t)(p >> 8);
            o[2] = (uint8_t)p;
            o[3] = 0xFF;
        }
    return png_write_rgba(argv[1], w * SCALE, h * SCALE, rgba.data()) ? 0 : 1;
}
