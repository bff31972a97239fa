// fontsheet.cpp - zeptool fontsheet: both built-in fonts on one sheet.
//
// The glyphs are printed by the game's own text printer into a private
// 320 x 200 screen, so the sheet shows exactly what the game draws: every
// one of the 96 cells of each font on a grid, then sample lines, enlarged.
#include "tools/tool.h"

#include "gfx/vdr.h"
#include "gfx/vgaprn.h"

#include <cstdio>
#include <cstring>

constexpr int SCALE = 3;
constexpr int C_SHEET = 0; // sheet background
constexpr int C_CELL = 1;  // the paper of a cell
constexpr int C_LABEL = 2; // headings
constexpr int C_INK = 15;  // glyph ink
constexpr int C_INK2 = 8;  // the "." cells of a font

namespace {

// Prints the 96 cells of the current font on a 16 x 6 grid with a pixel of
// sheet between cells, top-left at (x, y).
void grid(int x, int y)
{
    int gw = vgaprn_cell_width(), gh = vgaprn_cell_height();
    uint16_t ctrl = vgaprn_ctrl;
    vgaprn_ctrl = 0; // every code is a glyph here, none a command
    uint16_t upper = vgaprn_upper;
    vgaprn_upper = 0; // show the cells as they are, lower case included
    vgaprn_opaque = 1;
    vgaprn_bg = C_CELL;
    vgaprn_fg = C_INK;
    vgaprn_fg2 = C_INK2;
    for (int i = 0; i < 96; i++) {
        vgaprn_x = (int16_t)(x + (i % 16) * (gw + 1));
        vgaprn_y = (int16_t)(y + (i / 16) * (gh + 1));
        vgaprn_putc((int16_t)(32 + i));
    }
    vgaprn_ctrl = ctrl;
    vgaprn_upper = upper;
}

void text(int x, int y, int color, const char *s)
{
    vgaprn_opaque = 0;
    vgaprn_fg = (int16_t)color;
    vgaprn_x = (int16_t)x;
    vgaprn_y = (int16_t)y;
    uint16_t ctrl = vgaprn_ctrl;
    vgaprn_ctrl = 0;
    vgaprn_puts(s);
    vgaprn_ctrl = ctrl;
}

} // namespace

int tool_fontsheet(int argc, char **argv)
{
    if (argc != 2 || !strcmp(argv[1], "--help")) {
        printf("usage: zeptool fontsheet FILE.png\n"
               "Renders every cell of both built-in fonts, enlarged, into an indexed PNG.\n");
        return argc == 2 ? 0 : 2;
    }
    static uint8_t screen[VDR_SIZE];
    memset(screen, C_SHEET, sizeof screen);
    vdr_surface saved = vdr.vdr_target;
    vdr.vdr_target.pix = screen;

    vgaprn_font_builtin(vgaprn_font_trs80);
    text(4, 3, C_LABEL, "TRS-80 Model 100");
    grid(4, 14);
    vgaprn_font_builtin(vgaprn_font_rozez);
    text(130, 3, C_LABEL, "ROZEZ  8 X 8");
    grid(130, 14);

    vgaprn_font_builtin(vgaprn_font_trs80);
    static const char *const trs_lines[] = {
        "The quick brown fox jumps over the lazy dog.",  "PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS!",
        "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", " 1. Hopper Jane     123450  wave 12  (Ext)",
        "gypsy jiggery, quipping; pygmy yoghurt.",
    };
    for (int i = 0; i < 5; i++)
        text(4, 78 + i * 9, i == 3 ? 14 : C_INK, trs_lines[i]);
    vgaprn_font_builtin(vgaprn_font_rozez);
    static const char *const roz_lines[] = {
        "THE QUICK BROWN FOX JUMPS",     "OVER THE LAZY DOG!  0123456789", "T:30  SCORE 004250  LEVEL 3",
        "\"READY!\" 50% + 1/2 = 'A'.  ", "time bonus: 1200_pts, - 3x",
    };
    for (int i = 0; i < 5; i++)
        text(4, 128 + i * 10, i == 2 ? 14 : C_INK, roz_lines[i]);
    vdr.vdr_target = saved;

    tool_image img;
    img.w = VGA_W * SCALE;
    img.h = VGA_H * SCALE;
    img.pix.resize((size_t)img.w * img.h);
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++)
            img.pix[(size_t)y * img.w + x] = screen[(y / SCALE) * VGA_W + x / SCALE];
    img.pal.assign(768, 0);
    auto rgb = [&](int i, int r, int g, int b) {
        img.pal[i * 3] = (uint8_t)r;
        img.pal[i * 3 + 1] = (uint8_t)g;
        img.pal[i * 3 + 2] = (uint8_t)b;
    };
    rgb(C_SHEET, 16, 20, 40);
    rgb(C_CELL, 36, 44, 80);
    rgb(C_LABEL, 120, 200, 255);
    rgb(C_INK2, 128, 128, 128);
    rgb(14, 255, 230, 90);
    rgb(C_INK, 255, 255, 255);
    img.pal_count = 256;
    if (!png_write_indexed(argv[1], img)) {
        fprintf(stderr, "zeptool fontsheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
