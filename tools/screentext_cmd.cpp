// screentext_cmd.cpp - zeptool screentext: the text on the screen of a
// machine dump, read back cell by cell in one of the built-in fonts, so
// that a test can check what a text screen of the game says.
#include "tools/tool.h"

#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "tools/art_io.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char screentext_help[] = "usage: zeptool screentext [--rozez] DUMP   the text on the screen of a machine dump\n"
                               "DUMP is the 68769-byte file of a script's dump command.  Each 6 x 8 cell of the\n"
                               "mode-13h picture (8 x 8 with --rozez) is matched against the glyphs of the built-in\n"
                               "font in any two colours; the lines are printed with their trailing blanks cut.\n"
                               "A cell that matches no glyph prints as '#'.\n";

} // namespace

// GLYPHS covers the 96 codes from FIRST (32) up to 127, drawn SHEET_COLS to a row of the glyph
// sheet.
enum { DUMP_SIZE = 68769, GLYPHS = 96, FIRST = 32, SHEET_COLS = 16 };

int tool_screentext(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "--help")) {
        fputs(screentext_help, stdout);
        return 0;
    }
    bool rozez = argc == 3 && !strcmp(argv[1], "--rozez");
    if (argc != 2 + (rozez ? 1 : 0)) {
        fputs(screentext_help, stderr);
        return 2;
    }
    std::vector<uint8_t> dump;
    if (!tool_read_file(argv[argc - 1], &dump))
        return 1;
    // Only a file of exactly the dump's size is accepted; its bytes are then read from the start
    // as the picture.
    if (dump.size() != DUMP_SIZE) {
        fprintf(stderr, "%s: not a machine dump (%zu bytes)\n", argv[argc - 1], dump.size());
        return 1;
    }

    // The glyphs as the game's printer draws them: ink 1 on paper 0.
    static uint8_t sheet[VDR_SIZE];
    // The printer draws into vdr.vdr_target, so the target is pointed at the private sheet while
    // the glyphs are drawn and restored afterwards, as are vgaprn_ctrl and vgaprn_upper.
    vdr_surface saved = vdr.vdr_target;
    vdr.vdr_target.pix = sheet;
    // Choosing the font sets the cell size that vgaprn_cell_width and vgaprn_cell_height report
    // next.
    vgaprn_font_builtin(rozez ? vgaprn_font_rozez : vgaprn_font_trs80);
    const int gw = vgaprn_cell_width(), gh = vgaprn_cell_height();
    uint16_t ctrl = vgaprn_ctrl, upper = vgaprn_upper;
    vgaprn_ctrl = 0;
    vgaprn_upper = 0;
    // Opaque drawing with ink 1 on paper 0 leaves each sheet pixel inside a glyph cell as 1 or 0,
    // which is all glyph_px needs to tell ink from paper.
    vgaprn_opaque = 1;
    vgaprn_fg = 1;
    vgaprn_bg = 0;
    for (int c = 0; c < GLYPHS; c++) {
        // Glyph c lands at sheet column c % 16 and row c / 16; for example 'A' (65) is c = 33, at
        // column 1, row 2, which is x = 6, y = 16 with 6 x 8 cells.
        vgaprn_x = (int16_t)(c % SHEET_COLS * gw);
        vgaprn_y = (int16_t)(c / SHEET_COLS * gh);
        vgaprn_putc((int16_t)(FIRST + c));
    }
    vgaprn_ctrl = ctrl;
    vgaprn_upper = upper;
    vdr.vdr_target = saved;
    auto glyph_px = [&](int c, int i, int j) {
        return sheet[(c / SHEET_COLS * gh + i) * VGA_W + c % SHEET_COLS * gw + j];
    };

    const uint8_t *vram = dump.data();
    // Only whole cells are read: on a 320 x 200 screen with 6 x 8 cells that is 53 columns and 25
    // rows, and the last 2 pixel columns are ignored.
    for (int row = 0; row < VGA_H / gh; row++) {
        std::string line;
        for (int col = 0; col < VGA_W / gw; col++) {
            auto px = [&](int i, int j) { return vram[(row * gh + i) * VGA_W + col * gw + j]; };
            char found = '#';
            // Glyphs are tried in code order and the first match wins.
            for (int c = 0; c < GLYPHS && found == '#'; c++) {
                int ink = -1, paper = -1;
                bool ok = true;
                for (int i = 0; i < gh && ok; i++)
                    for (int j = 0; j < gw && ok; j++) {
                        // The first pixel of the cell under an ink pixel of the glyph fixes the
                        // ink colour, and the first under a paper pixel fixes the paper colour;
                        // every later pixel must equal the colour already fixed for its kind.
                        int &want = glyph_px(c, i, j) ? ink : paper;
                        if (want == -1)
                            want = px(i, j);
                        ok = want == px(i, j);
                    }
                // When ink equals paper the cell is refused. A cell of a single colour is
                // therefore matched only by a glyph with no ink pixels, or one with no paper
                // pixels, because one of the two colours then stays -1.
                if (ok && ink != paper)
                    found = (char)(FIRST + c);
            }
            line += found;
        }
        // When the line is all spaces, find_last_not_of gives npos, and npos + 1 wraps to 0, so
        // the whole line is erased and an empty line is printed.
        line.erase(line.find_last_not_of(' ') + 1);
        printf("%s\n", line.c_str());
    }
    return 0;
}
