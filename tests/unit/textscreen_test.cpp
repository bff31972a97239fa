// The text screens as the window shows them: the 8 x 16 face of code page
// 437 in cells nine pixels wide, the ninth column carrying the line
// drawing characters on into the next cell.
#include "platform/machine.h"
#include "platform/render.h"
#include "platform/textfont.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int CELL_W = 9, CELL_H = 16, SCREEN_W = 720;
constexpr uint32_t FG = 0xFFFFFFFFu, BG = 0xFF000000u;

// A text screen of blanks, white on black, with s written from the top left.
std::unique_ptr<pc_display> screen(const char *s, bool mono = false)
{
    auto d = std::make_unique<pc_display>();
    memset(d.get(), 0, sizeof *d);
    d->mode = MODE_TEXT;
    d->cursor_shape = 0x2000;
    for (int c = 0; c < 3; c++)
        d->dac[15 * 3 + c] = 63;
    uint8_t *t = mono ? d->mono : d->text;
    for (int i = 0; i < TEXT_COLS * TEXT_ROWS; i++) {
        t[i * 2] = ' ';
        t[i * 2 + 1] = 0x0F;
    }
    for (int i = 0; s[i]; i++)
        t[i * 2] = (uint8_t)s[i];
    return d;
}

// The rendered screen's row y, pixels x0..x1, as '#' and '.'.
std::string row(const std::vector<uint32_t> &px, int y, int x0, int x1)
{
    std::string r;
    for (int x = x0; x <= x1; x++)
        r += px[(size_t)y * SCREEN_W + x] == FG ? '#' : px[(size_t)y * SCREEN_W + x] == BG ? '.' : '?';
    return r;
}

// The first and the last row of character c's glyph with ink.
int first_row(uint8_t c)
{
    for (int y = 0; y < CELL_H; y++)
        if (pc_textfont[c][y])
            return y;
    return -1;
}
int last_row(uint8_t c)
{
    for (int y = CELL_H - 1; y >= 0; y--)
        if (pc_textfont[c][y])
            return y;
    return -1;
}

TEST(TextScreen, TheFaceCoversCodePage437WithCapitalsOfTenRowsAndDescendersOfThree)
{
    for (int c = 0; c < 256; c++) {
        bool ink = false;
        for (int y = 0; y < CELL_H; y++)
            ink |= pc_textfont[c][y] != 0;
        EXPECT_EQ(ink, c != 0 && c != ' ' && c != 0xFF) << "character " << c;
    }
    for (const char *s = "AEHMZ0159bdhkl"; *s; s++) {
        EXPECT_EQ(2, first_row((uint8_t)*s)) << *s;
        EXPECT_EQ(11, last_row((uint8_t)*s)) << *s;
    }
    for (const char *s = "acemnorsuvwxz"; *s; s++) {
        EXPECT_EQ(5, first_row((uint8_t)*s)) << *s;
        EXPECT_EQ(11, last_row((uint8_t)*s)) << *s;
    }
    for (const char *s = "gpqy"; *s; s++)
        EXPECT_EQ(14, last_row((uint8_t)*s)) << *s;
    // Two-pixel stems: H's, row by row.
    for (int y = 2; y <= 11; y++)
        EXPECT_EQ(0xC6, pc_textfont[(uint8_t)'H'][y] & 0xC6) << y;
}

TEST(TextScreen, CellsAreNinePixelsWideAndOnlyTheLineDrawingCharactersFillTheNinth)
{
    // Three horizontal lines, then an H, a full block and a corner that
    // ends in the middle of its cell.
    auto d = screen("\xC4\xC4\xC4H\xDB\xBF");
    std::vector<uint32_t> px(RENDER_MAX_PIXELS);
    int w, h;
    render_display(*d, px.data(), &w, &h, true);
    ASSERT_EQ(80 * CELL_W, w);
    ASSERT_EQ(25 * CELL_H, h);
    EXPECT_EQ(std::string(27, '#'), row(px, 8, 0, 26)) << "the line runs on through the ninth columns";
    EXPECT_EQ(".", row(px, 5, 3 * CELL_W + 8, 3 * CELL_W + 8)) << "a letter's ninth column is blank";
    EXPECT_EQ("##...##..", row(px, 5, 3 * CELL_W, 3 * CELL_W + 8));
    EXPECT_EQ(std::string(9, '#'), row(px, 0, 4 * CELL_W, 4 * CELL_W + 8));
    EXPECT_EQ("####.....", row(px, 8, 5 * CELL_W, 5 * CELL_W + 8)) << "B0h..BFh keep it blank";

    // The monochrome screen has the same cells.
    auto m = screen("\xC4\xC4", true);
    std::vector<uint32_t> mono(RENDER_MONO_W * RENDER_MONO_H);
    render_mono(*m, mono.data());
    ASSERT_EQ(SCREEN_W, RENDER_MONO_W);
    int lit = 0;
    for (int x = 0; x < 2 * CELL_W; x++)
        lit += mono[8 * SCREEN_W + x] != mono[0];
    EXPECT_EQ(2 * CELL_W, lit);
}

} // namespace
