// The text printer: the built-in fonts, in-band commands, line ends and
// backspace, the state stack, clipping, and the two font file loaders.
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "hermetic.h"
#include "platform/pc.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Prints into a private screen so that tests see every pixel written.
class Prn : public ::testing::Test {
  protected:
    // The private target is the same size as the real screen, so a write past its 64000 bytes is a
    // fault.
    std::vector<uint8_t> screen = std::vector<uint8_t>(VDR_SIZE, 0);
    saved_drawing saved;
    void SetUp() override
    {
        // Printing writes through vdr_target.pix, so every pixel lands in screen.
        vdr.vdr_target.pix = screen.data();
        // ctrl = 1 enables in-band commands; prop = 0 gives fixed-width cells.
        vgaprn_ctrl = 1;
        vgaprn_prop = 0;
        vgaprn_picture = nullptr;
        vgaprn_font_builtin(vgaprn_font_rozez);
        // Drain any command left pending and make the last character plain.
        vgaprn_puts("   ");
        // Homed after the drain, so each test prints from (0, 0).
        vgaprn_x = vgaprn_y = 0;
    }
    uint8_t at(int x, int y) const
    {
        return screen[y * VGA_W + x];
    }
    // The cell at (x, y) as rows of '#' (any colour but bg) and ' '.
    std::vector<std::string> cell(int x, int y, int w, int h, uint8_t bg = 0) const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < h; i++) {
            std::string r;
            for (int j = 0; j < w; j++)
                r += at(x + j, y + i) != bg ? '#' : ' ';
            rows.push_back(r);
        }
        return rows;
    }
    // Clears the screen, prints one character at the origin and returns its w x h cell.
    std::vector<std::string> glyph(char ch, int w, int h)
    {
        std::fill(screen.begin(), screen.end(), 0);
        vgaprn_x = vgaprn_y = 0;
        char s[2] = {ch, 0};
        vgaprn_puts(s);
        return cell(0, 0, w, h);
    }
    // The number of screen pixels that differ from bg.
    int changed(uint8_t bg = 0) const
    {
        int n = 0;
        for (uint8_t p : screen)
            n += p != bg;
        return n;
    }
};

TEST_F(Prn, TheTwoAGlyphs)
{
    EXPECT_EQ(glyph('A', 8, 8), (std::vector<std::string>{"   ###  ", "  ## ## ", " ##   ##", " ##   ##", " #######",
                                                          " ##   ##", " ##   ##", "        "}));
    vgaprn_font_builtin(vgaprn_font_trs80);
    // TRS-80 cells are 6 x 8. The ink here uses columns 0..4 and rows 0..6.
    EXPECT_EQ(glyph('A', 6, 8), (std::vector<std::string>{"  #   ", " # #  ", "#   # ", "#   # ", "##### ", "#   # ",
                                                          "#   # ", "      "}));
}

TEST_F(Prn, TrsCellsLeaveTheirGapsButForDescenders)
{
    vgaprn_font_builtin(vgaprn_font_trs80);
    EXPECT_EQ(vgaprn_upper, 0);
    // Every printable code from 33 to 126 must show ink and leave column 5 blank. Row 7 may hold
    // ink only for ",;gjpqy".
    for (int c = 33; c < 127; c++) {
        std::vector<std::string> g = glyph((char)c, 6, 8);
        SCOPED_TRACE(testing::Message() << "character '" << (char)c << "'");
        bool ink = false, right = false;
        for (const std::string &r : g) {
            ink |= r.find('#') != std::string::npos;
            right |= r[5] == '#';
        }
        EXPECT_TRUE(ink);
        EXPECT_FALSE(right);
        bool descends = g[7].find('#') != std::string::npos;
        EXPECT_EQ(descends, strchr(",;gjpqy", c) != nullptr);
    }
    EXPECT_NE(glyph('a', 6, 8), glyph('A', 6, 8));
}

TEST_F(Prn, RozezDrawsOnlyItsCharacterSetAndPrintsLowerCaseAsCapitals)
{
    EXPECT_NE(vgaprn_upper, 0);
    const char *drawn = "!\"%'+,-./:=_";
    for (int c = 32; c < 128; c++) {
        bool want = isupper(c) || isdigit(c) || (c != 0 && strchr(drawn, c));
        // Lower case is skipped because it prints as capitals and so always shows ink.
        if (islower(c))
            continue;
        std::vector<std::string> g = glyph((char)c, 8, 8);
        bool ink = false;
        for (const std::string &r : g)
            ink |= r.find('#') != std::string::npos;
        EXPECT_EQ(ink, want) << "character " << c;
    }
    EXPECT_EQ(glyph('b', 8, 8), glyph('B', 8, 8));
    EXPECT_EQ(glyph('z', 8, 8), glyph('Z', 8, 8));
    // Lower-case cells themselves are blank: without the flag nothing shows.
    vgaprn_upper = 0;
    glyph('b', 8, 8);
    EXPECT_EQ(changed(), 0);
}

TEST_F(Prn, ColourCommand)
{
    // Byte 1 takes the next byte, 12, as the foreground colour. Only X makes a cell, so x advances
    // by a single 8.
    vgaprn_puts("\x01\x0cX");
    EXPECT_EQ(vgaprn_fg, 12);
    EXPECT_EQ(vgaprn_x, 8);
    EXPECT_EQ(at(1, 0), 12); // the left stroke of X
}

TEST_F(Prn, CursorCommandMovesWithoutPrinting)
{
    // Byte 4 takes a column and a row in cells: 3 * 8 and 2 * 8.
    vgaprn_puts("\x04\x03\x02");
    EXPECT_EQ(vgaprn_x, 3 * 8);
    EXPECT_EQ(vgaprn_y, 2 * 8);
    EXPECT_EQ(changed(), 0);
    // Byte 3 with argument 1 turns on opaque printing. The A cell at (24, 16) then writes its
    // blank pixels in bg 0, while column 3 of the cell is ink.
    vgaprn_puts("\x03\x01"
                "A");
    EXPECT_EQ(vgaprn_opaque, 1);
    EXPECT_EQ(at(24, 16), 0); // opaque blank cells in the background colour
    EXPECT_EQ(at(27, 16), 15);
}

TEST_F(Prn, LineEndAfterACommandIsItsArgument)
{
    vgaprn_x = 40;
    vgaprn_y = 16;
    // Byte 2 takes '\n' (10) as its background argument, so no line end happens.
    vgaprn_puts("\x02\n");
    EXPECT_EQ(vgaprn_bg, 10);
    EXPECT_EQ(vgaprn_x, 40);
    EXPECT_EQ(vgaprn_y, 16);
    // '\n' returns x to 0 and moves y down one 8-pixel row.
    vgaprn_puts("A\n");
    EXPECT_EQ(vgaprn_x, 0);
    EXPECT_EQ(vgaprn_y, 24);
    // '\r' also moves y down a row.
    vgaprn_puts("\r");
    EXPECT_EQ(vgaprn_y, 32);
}

TEST_F(Prn, ControlOffPrintsEveryCode)
{
    vgaprn_ctrl = 0;
    // Bytes 1 and 12 print as cells that have no glyph in this font; each still advances 8, so x =
    // 16.
    vgaprn_puts("\x01\x0c");
    EXPECT_EQ(vgaprn_fg, 15);
    EXPECT_EQ(vgaprn_x, 16); // cells outside the font still advance
    vgaprn_ctrl = 1;
}

TEST_F(Prn, HighCodeSwallowsTheNextCharacter)
{
    // The byte \xb0 and the X after it make no cell; only A advances x.
    vgaprn_puts("\xb0XA");
    EXPECT_EQ(vgaprn_x, 8);
}

TEST_F(Prn, Backspace)
{
    // A backspace at x 0 does not move x below 0.
    vgaprn_puts("\b");
    EXPECT_EQ(vgaprn_x, 0);
    vgaprn_opaque = 1;
    vgaprn_bg = 3;
    // x goes 0, 8, 16 and back to 8. In opaque mode the B cell is repainted in bg 3.
    vgaprn_puts("AB\b");
    EXPECT_EQ(vgaprn_x, 8);
    EXPECT_EQ(cell(8, 0, 8, 8, 3), std::vector<std::string>(8, "        "));
    EXPECT_NE(at(1, 2), 3); // A stays
}

TEST_F(Prn, Locate)
{
    vgaprn_locate(0, 0);
    EXPECT_EQ(vgaprn_x, 0);
    EXPECT_EQ(vgaprn_y, 0);
    // Positions are 1-based, so column 1 gives x 0 and (0, 0) also gives 0.
    vgaprn_locate(1, 1);
    EXPECT_EQ(vgaprn_x, 0);
    vgaprn_locate(3, 2);
    EXPECT_EQ(vgaprn_x, 16);
    EXPECT_EQ(vgaprn_y, 8);
    vgaprn_font_builtin(vgaprn_font_trs80);
    // With 6-wide cells: (53 - 1) * 6 = 312 and (25 - 1) * 8 = 192.
    vgaprn_locate(53, 25);
    EXPECT_EQ(vgaprn_x, 312);
    EXPECT_EQ(vgaprn_y, 192);
}

TEST_F(Prn, TransparentAndOpaquePrinting)
{
    std::fill(screen.begin(), screen.end(), 7);
    vgaprn_puts("A");
    EXPECT_EQ(at(0, 0), 7); // blank cell: background kept
    EXPECT_EQ(at(3, 0), 15);
    vgaprn_opaque = 1;
    vgaprn_bg = 2;
    vgaprn_puts("A");
    EXPECT_EQ(at(8, 0), 2);
    std::vector<uint8_t> pic(VDR_SIZE, 44);
    vgaprn_picture = pic.data();
    // With a picture set, the cell's blank pixels copy the picture at the same position instead of
    // using bg; ink stays 15.
    vgaprn_puts("A");
    EXPECT_EQ(at(16, 0), 44);
    EXPECT_EQ(at(19, 0), 15);
    vgaprn_picture = nullptr;
}

TEST_F(Prn, RandomForegroundStaysInItsRange)
{
    // A foreground of -1 picks each colour from vgaprn_rnd_lo..vgaprn_rnd_hi inclusive.
    vgaprn_fg = -1;
    vgaprn_rnd_lo = 30;
    vgaprn_rnd_hi = 33;
    for (int i = 0; i < 30; i++)
        vgaprn_puts("H");
    for (uint8_t p : screen)
        if (p) {
            ASSERT_TRUE(p >= 30 && p <= 33) << (int)p;
        }
    EXPECT_GT(changed(), 0);
}

TEST_F(Prn, NothingIsWrittenOutsideTheTarget)
{
    // The screen is exactly 64000 bytes: a write past it is a fault.
    std::vector<uint8_t> small(VDR_SIZE, 0);
    vdr.vdr_target.pix = small.data();
    // Opaque printing with bg 5 makes every visible pixel of the W cell non-zero, so the count
    // below sees whole quarters.
    vgaprn_opaque = 1;
    vgaprn_bg = 5;
    // The first four places leave a 4 x 4 corner of the 8 x 8 cell on screen; the two far places
    // leave nothing.
    const int16_t places[][2] = {{316, 196}, {-4, -4}, {-4, 196}, {316, -4}, {32000, 32000}, {-32000, 100}};
    for (auto &p : places) {
        vgaprn_x = p[0];
        vgaprn_y = p[1];
        vgaprn_puts("W");
    }
    int n = 0;
    for (uint8_t b : small)
        n += b != 0;
    EXPECT_EQ(n, 4 * 16); // the four visible quarter cells
}

TEST_F(Prn, PrintfCutsLongText)
{
    std::string long_text(1000, 'I');
    vgaprn_printf("%s", long_text.c_str());
    // The formatted text is cut to 255 characters, 255 cells of 8 pixels.
    EXPECT_EQ(vgaprn_x, 255 * 8);
}

TEST_F(Prn, CenterClsFill)
{
    vgaprn_x = 160;
    // Half the text width, 24 / 2 = 12, is taken off x before printing, so the text starts at 148
    // and ends at 172.
    vgaprn_center("ABC"); // 24 pixels wide
    EXPECT_EQ(vgaprn_x, 160 - 12 + 24);
    EXPECT_EQ(at(148 + 3, 0), 15);

    // The output is a block of 'H' cells starting at cell column 2, row 3 (pixel (8, 16)), 3 cells
    // wide and 2 rows high. x ends after the last row at 8 + 24, and y is that row's 24.
    vgaprn_fill(2, 3, 3, 2, 'H');
    EXPECT_EQ(vgaprn_x, 8 + 24);
    EXPECT_EQ(vgaprn_y, 24);
    EXPECT_EQ(at(8 + 1, 16), 15);
    EXPECT_EQ(at(8 + 16 + 7, 24 + 6), 15);

    // The clear goes to pc_vram, not to the private target. It also sets bg and homes x, and the
    // test zeroes the real screen afterwards.
    vgaprn_cls(9);
    EXPECT_EQ(pc_vram()[0], 9);
    EXPECT_EQ(pc_vram()[63999], 9);
    EXPECT_EQ(vgaprn_bg, 9);
    EXPECT_EQ(vgaprn_x, 0);
    memset(pc_vram(), 0, VDR_SIZE);
}

TEST_F(Prn, FontSelectionResetsColoursAndTheStackRestoresThem)
{
    vgaprn_fg = 3;
    vgaprn_bg = 4;
    vgaprn_opaque = 1;
    vgaprn_x = 77;
    // The push saves the colours, the opaque flag, x and the font, as the pop checks below show.
    vgaprn_push();
    // Selecting a built-in font resets fg to 15, bg to 0 and opaque to 0.
    vgaprn_font_builtin(vgaprn_font_trs80);
    EXPECT_EQ(vgaprn_fg, 15);
    EXPECT_EQ(vgaprn_bg, 0);
    EXPECT_EQ(vgaprn_opaque, 0);
    EXPECT_EQ(vgaprn_cell_width(), 6);
    vgaprn_x = 5;
    vgaprn_pop();
    EXPECT_EQ(vgaprn_fg, 3);
    EXPECT_EQ(vgaprn_bg, 4);
    EXPECT_EQ(vgaprn_opaque, 1);
    EXPECT_EQ(vgaprn_x, 77);
    EXPECT_EQ(vgaprn_cell_width(), 8);

    vgaprn_pop(); // nothing pushed: nothing changes
    EXPECT_EQ(vgaprn_fg, 3);
    EXPECT_EQ(vgaprn_x, 77);
}

TEST_F(Prn, PushesBeyondTheFiveSlotsStayPaired)
{
    // Seven pushes into five slots. The extra two are still counted, so the first two pops restore
    // nothing and leave fg at 99.
    for (int i = 0; i < 7; i++) {
        vgaprn_fg = (int16_t)(20 + i);
        vgaprn_push();
    }
    for (int i = 6; i >= 0; i--) {
        vgaprn_fg = 99;
        vgaprn_pop();
        EXPECT_EQ(vgaprn_fg, i < 5 ? 20 + i : 99);
    }
}

// ------------------------------------------------------------ font files

void write_file(const char *name, const std::string &bytes)
{
    FILE *f = pc_fopen(name, "wb");
    // ASSERT in a void helper only returns from the helper; the calling test goes on.
    ASSERT_NE(f, nullptr) << name;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string glyph_rows(const vgaprn_font &f, int code)
{
    // Glyphs are indexed from f.first. The pixel values are returned row-major as digits.
    const VGASHAP *g = f.shapes[code - f.first];
    std::string s;
    for (int i = 0; i < g->w * g->h; i++)
        s += (char)('0' + vgashap_pixels(g)[i]);
    return s;
}

TEST_F(Prn, KtfGlyph)
{
    // Worked example: S3,2 gives the cell size. C65,3,2 gives code, width and height, followed by
    // 2 rows of digits. B's rows come as quoted strings on the record line and the next line.
    write_file("t1.ktf", "E a test font\nS3,2\nC65,3,2\n010\n111\nC66,2,2,\"12\"\n  \"34\"\n");
    vgaprn_font f = {};
    loadktf(&f, "t1");
    ASSERT_TRUE(f.loaded);
    // The font spans all 256 codes from 0, and codes without a C record stay null.
    EXPECT_EQ(f.count, 256);
    EXPECT_EQ(f.first, 0);
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.height, 2);
    ASSERT_NE(f.shapes[65], nullptr);
    EXPECT_EQ(f.shapes[65]->w, 3);
    EXPECT_EQ(f.shapes[65]->h, 2);
    EXPECT_EQ(glyph_rows(f, 65), "010111");
    EXPECT_EQ(glyph_rows(f, 66), "1234");
    EXPECT_EQ(f.shapes[67], nullptr);

    vgaprn_font_use(&f, nullptr);
    // Non-zero glyph pixels go through vgaprn_colormap: 1 becomes 40, while 2 prints as 2. Pixel 0
    // is transparent, so (0, 0) stays 0.
    vgaprn_colormap[1] = 40;
    vgaprn_puts("AB");
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(1, 0), 40);
    EXPECT_EQ(at(3, 0), 40); // B: pixel 1 through the map
    EXPECT_EQ(at(4, 0), 2);
    // Two 3-wide cells.
    EXPECT_EQ(vgaprn_x, 6);
    // The map is shared, so the test puts it back.
    vgaprn_colormap[1] = 1;
    vgaprn_font_free(&f);
    EXPECT_FALSE(f.loaded);
    EXPECT_EQ(f.shapes, nullptr);
}

TEST_F(Prn, KtfFoundThroughTheFontPath)
{
    std::string dir = std::string(pc_home()) + "/morefonts";
    mkdir(dir.c_str(), 0755);
    write_file("morefonts/t2.ktf", "C48,1,1,5\n");
    // QMBFONTS is a quoted, semicolon-separated list. The first entry does not exist, so the file
    // is found in the second.
    scoped_env env{{"QMBFONTS", ("\"nowhere;" + dir + "\"").c_str()}};
    vgaprn_font f = {};
    loadktf(&f, "t2");
    EXPECT_EQ(glyph_rows(f, 48), "5");
    loadktf(&f, "t2"); // reloading frees the old glyphs first
    vgaprn_font_free(&f);
}

TEST_F(Prn, FntFontWithItsGlyphArchive)
{
    // W, H, F and N give cell width, height, first code and count. The unknown X line is skipped.
    write_file("t3.fnt", "W4\nH3\nF65\nN3\nX ignored\n");
    // glyph 'B' at offset 4, 'A' at 9; the archive's own header is not read
    std::string gso =
        std::string("HDR!") + std::string("\x02\x00\x01\x00\x07\x08", 6) + std::string("\x01\x00\x01\x00\x03", 5);
    write_file("t3.gso", gso);
    write_file("t3.gsk", "g_66:4\ng_65:10\n\ng_67:4\n");
    vgaprn_font f = {};
    vgaprn_font_use(&f, "t3");
    ASSERT_TRUE(f.loaded);
    EXPECT_EQ(f.width, 4);
    EXPECT_EQ(f.first, 65);
    EXPECT_EQ(glyph_rows(f, 66), "78");
    EXPECT_EQ(glyph_rows(f, 65), "3");
    // Index 2 is code 67; the empty key line ends the list before g_67.
    EXPECT_EQ(f.shapes[2], nullptr); // the line after the empty one is not read
    vgaprn_opaque = 1;
    vgaprn_puts("BA@");
    EXPECT_EQ(at(0, 0), 7);
    EXPECT_EQ(at(4, 0), 3);
    // '@' (64) is below the first code, yet it still advances a full 4-pixel cell: 3 * 4 = 12.
    EXPECT_EQ(vgaprn_x, 12);
    vgaprn_prop = 1;
    vgaprn_x = 0;
    vgaprn_puts("BA");
    // In proportional mode each cell advances by its glyph width: B is 2 and A is 1.
    EXPECT_EQ(vgaprn_x, 3);
    vgaprn_prop = 0;
    vgaprn_font_builtin(vgaprn_font_rozez);
    vgaprn_font_free(&f);
}

// Death tests: the exit message goes to stdout, the matcher reads stderr.
#define DIES(stmt, code, re)                                                                                           \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            dup2(2, 1);                                                                                                \
            stmt;                                                                                                      \
        },                                                                                                             \
        ::testing::ExitedWithCode(code), re)

TEST(PrnDeath, KtfWithoutCRecords)
{
    // The only C record names code -1, and the loader exits with 105, reporting that there are no
    // C records.
    write_file("t4.ktf", "C-1,1,1\n0\nS8,8\n");
    vgaprn_font f = {};
    DIES(loadktf(&f, "t4"), 105, "generic err(.|\n)*loadktf: no 'C' records");
}

TEST(PrnDeath, BrokenKtfNamesTheFile)
{
    // t5's rows are shorter and fewer than its 4 x 4 declares. t6 declares width 0, t7 a cell
    // width of 0, and t8 has a non-digit pixel. Each exits with 105 and names its file.
    write_file("t5.ktf", "C65,4,4\n0101\n01\n");
    write_file("t6.ktf", "C65,0,4\n");
    write_file("t7.ktf", "S0,8\nC65,1,1\n1\n");
    write_file("t8.ktf", "C65,1,1\nA\n");
    vgaprn_font f = {};
    DIES(loadktf(&f, "t5"), 105, "t5.ktf");
    DIES(loadktf(&f, "t6"), 105, "t6.ktf");
    DIES(loadktf(&f, "t7"), 105, "t7.ktf");
    DIES(loadktf(&f, "t8"), 105, "t8.ktf");
}

TEST(PrnDeath, MissingFontFiles)
{
    vgaprn_font f = {};
    // Missing files exit with 30. For a .fnt font the message names the file that is absent, down
    // to the .gso archive for t9.
    DIES(loadktf(&f, "nosuchfont"), 30, "file not found(.|\n)*clue:'nosuchfont'");
    DIES(vgaprn_font_load(&f, "nosuchfnt"), 30, "nosuchfnt.fnt");
    write_file("t9.fnt", "W4\n");
    write_file("t9.gsk", "g_65:0\n");
    DIES(vgaprn_font_load(&f, "t9"), 30, "t9.gso");
}

TEST(PrnDeath, BrokenFntNamesTheFile)
{
    // ta maps code 70 outside 65..66, tb declares width 0, tc's record claims 16 x 16 but holds
    // two pixels, and td's key line lacks the colon form. Each exits with 105 naming the file at
    // fault.
    write_file("ta.fnt", "W8\nH8\nF65\nN2\n");
    write_file("ta.gsk", "g_70:0\n"); // code outside the font
    write_file("ta.gso", std::string("\x01\x00\x01\x00\x01", 5));
    write_file("tb.fnt", "W0\n");
    write_file("tb.gsk", "");
    write_file("tb.gso", "");
    write_file("tc.fnt", "F65\n");
    write_file("tc.gsk", "g_65:0\n");
    write_file("tc.gso", std::string("\x10\x00\x10\x00\x01\x02", 6)); // cut short
    write_file("td.fnt", "F65\n");
    write_file("td.gsk", "g_65 at 0\n");
    write_file("td.gso", "");
    vgaprn_font f = {};
    DIES(vgaprn_font_load(&f, "ta"), 105, "ta.gsk");
    DIES(vgaprn_font_load(&f, "tb"), 105, "tb.fnt");
    DIES(vgaprn_font_load(&f, "tc"), 105, "tc.gso");
    DIES(vgaprn_font_load(&f, "td"), 105, "td.gsk");
}

} // namespace
