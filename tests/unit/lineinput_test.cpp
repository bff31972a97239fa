// The line editor and the blinking cursor, driven by scripted keys.
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "hermetic.h"
#include "input/lineinput.h"

#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Extended keys are 256 plus their scan code (Home 256 + 71 = 327, F5 256 + 63 = 319). The others
// are plain character codes.
enum { BS = 8, ENTER = 13, ESC = 27, HOME = 327, LEFT = 331, RIGHT = 333, END = 335, INS = 338, DEL = 339, F5 = 319 };

std::deque<int16_t> keys;
int polls;

// Reports a key waiting whenever the script holds any.
int16_t key_hit()
{
    return !keys.empty();
}
// This must not run on an empty script, because front on an empty deque is undefined.
int16_t key_get()
{
    int16_t k = keys.front();
    keys.pop_front();
    return k;
}
// Answers at once while keys wait; an empty script cancels rather than hang.
int16_t key_poll()
{
    polls++;
    return keys.empty() ? ESC : 1;
}

// Each test draws into its own zeroed screen and starts the field at pixel (12, 40). The password
// and cursor tests read pixels back from there.
class LineInput : public ::testing::Test {
  protected:
    std::vector<uint8_t> screen = std::vector<uint8_t>(VDR_SIZE, 0);
    saved_drawing saved;
    char buf[64];
    void SetUp() override
    {
        vdr.vdr_target.pix = screen.data();
        vgaprn_font_builtin(vgaprn_font_trs80);
        vgaprn_ctrl = 1;
        vgaprn_puts("   ");
        vgaprn_x = 12;
        vgaprn_y = 40;
        keys.clear();
        polls = 0;
        memset(buf, 0, sizeof buf);
    }
    // Copies text into the 64-byte buf, which it must fit along with its terminator, loads the
    // script, and returns the key vgaprn_input ended on.
    int16_t run(const char *text, int16_t len, uint16_t flags, std::vector<int16_t> script)
    {
        strcpy(buf, text);
        keys.assign(script.begin(), script.end());
        return vgaprn_input(buf, len, flags, key_hit, key_get, key_poll);
    }
};

TEST_F(LineInput, TypingWithBackspace)
{
    EXPECT_EQ(run("", 30, 0x00FF, {'A', 'b', BS, 'c', ENTER}), 13);
    EXPECT_STREQ(buf, "Ac");
}

// In a full field of 3, inserting at the cursor pushes c out ("xab"). Overwriting replaces a and
// then b ("xyc").
TEST_F(LineInput, InsertIntoAFullFieldLosesTheLastCharacter)
{
    EXPECT_EQ(run("abc", 3, 0x00FF, {'x', ENTER}), 13);
    EXPECT_STREQ(buf, "xab");
    EXPECT_EQ(run("abc", 3, 0x00FF | VIN_OVERWRITE, {'x', 'y', ENTER}), 13);
    EXPECT_STREQ(buf, "xyc");
}

// The first key decides. A character clears "old" before it goes in, then Home and N insert at 0
// ("Nnew"). A cursor move first keeps the text, so x goes in at 1 ("oxld").
TEST_F(LineInput, ReplaceFlagDiscardsTheOldTextOnlyForTheFirstKey)
{
    EXPECT_EQ(run("old", 10, 0x00FF | VIN_REPLACE, {'n', 'e', 'w', HOME, 'N', ENTER}), 13);
    EXPECT_STREQ(buf, "Nnew");
    EXPECT_EQ(run("old", 10, 0x00FF | VIN_REPLACE, {RIGHT, 'x', ENTER}), 13);
    EXPECT_STREQ(buf, "oxld");
}

// F5 ends the edit as Enter does, returning 13. With the cursor starting at the end of a full
// field, q ends the input and comes back only with VIN_FULLEXIT; without it, q is dropped and
// Enter ends.
TEST_F(LineInput, EndingKeys)
{
    EXPECT_EQ(run("ab", 10, 0x00FF, {F5}), 13);
    EXPECT_EQ(run("ab", 10, 0x00FF, {'z', ESC}), 27);
    EXPECT_STREQ(buf, "zab"); // Esc hands the edited text back as it stands
    EXPECT_EQ(run("abcdef", 4, 0x00FF, {ESC}), 27);
    EXPECT_STREQ(buf, "abcd"); // cut at len
    EXPECT_EQ(run("abc", 3, 0x00FF | VIN_FULLEXIT | VIN_ATEND, {'q'}), 'q');
    EXPECT_EQ(run("abc", 3, 0x00FF | VIN_ATEND, {'q', ENTER}), 13);
    EXPECT_STREQ(buf, "abc");
}

// Left at 0, Right at the end and Del at the end all do nothing. In the second run, Right moves to
// b, Del removes it, Ins switches to overwrite and X replaces c.
TEST_F(LineInput, CursorMovesStopAtTheEnds)
{
    EXPECT_EQ(run("abc", 10, 0x00FF, {LEFT, '1', END, RIGHT, '2', DEL, ENTER}), 13);
    EXPECT_STREQ(buf, "1abc2");
    EXPECT_EQ(run("abc", 10, 0x00FF, {RIGHT, DEL, INS, 'X', ENTER}), 13);
    EXPECT_STREQ(buf, "aX");
    EXPECT_EQ(run("abc", 10, 0x00FF, {BS, ENTER}), 13); // backspace at 0
    EXPECT_STREQ(buf, "abc");
}

// Each filter drops the keys it does not allow. VIN_PUNCT lets the space through with the dot,
// VIN_UPPER raises case, and adding VIN_LOWER to it gives lower case instead.
TEST_F(LineInput, Filters)
{
    EXPECT_EQ(run("", 20, VIN_DIGIT, {'a', '1', ' ', '.', '2', ENTER}), 13);
    EXPECT_STREQ(buf, "12");
    EXPECT_EQ(run("", 20, VIN_ALPHA | VIN_BLANK, {'a', '1', ' ', '.', 'B', ENTER}), 13);
    EXPECT_STREQ(buf, "a B");
    EXPECT_EQ(run("", 20, VIN_PUNCT, {'a', ' ', '.', ENTER}), 13);
    EXPECT_STREQ(buf, " .");
    EXPECT_EQ(run("", 20, VIN_ALPHA | VIN_UPPER, {'a', 'B', ENTER}), 13);
    EXPECT_STREQ(buf, "AB");
    EXPECT_EQ(run("", 20, VIN_ALPHA | VIN_UPPER | VIN_LOWER, {'a', 'B', ENTER}), 13);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(run("", 20, 0x00FF, {1, 200, 400, ENTER}), 13); // not characters
    EXPECT_STREQ(buf, "");
}

// The three stars must match stars printed at the same place into a second screen, compared cell
// by cell at 6 by 8 pixels.
TEST_F(LineInput, PasswordShowsStars)
{
    EXPECT_EQ(run("abc", 5, 0x00FF | VIN_PASSWORD, {ENTER}), 13);
    // Print a "*" elsewhere for comparison.
    std::vector<uint8_t> ref(VDR_SIZE, 0);
    vdr.vdr_target.pix = ref.data();
    vgaprn_opaque = 1;
    vgaprn_x = 12;
    vgaprn_y = 40;
    vgaprn_puts("****");
    vdr.vdr_target.pix = screen.data();
    auto cell = [&](const std::vector<uint8_t> &s, int col) {
        std::string c;
        for (int i = 0; i < 8; i++)
            for (int j = 0; j < 6; j++)
                c += (char)s[(40 + i) * VGA_W + 12 + col * 6 + j];
        return c;
    };
    for (int col = 0; col < 3; col++)
        EXPECT_EQ(cell(screen, col), cell(ref, col)) << col;
    EXPECT_NE(cell(screen, 3), cell(ref, 3)); // past the text: blank
}

// A 60-character text given len 70 comes back cut to 58 characters.
TEST_F(LineInput, FieldLongerThanTheDisplayLineIsShortened)
{
    std::string text(60, 'a');
    char big[80];
    strcpy(big, text.c_str());
    keys = {ENTER};
    EXPECT_EQ(vgaprn_input(big, 70, 0x00FF, key_hit, key_get, key_poll), 13);
    EXPECT_EQ(strlen(big), 58u);
}

// An answer on the first check is returned at once. Position and colours are restored, and the
// character is drawn once: its background shows at the cell's corner and A's apex two pixels in.
TEST_F(LineInput, CursorWaitAnsweredAtOnceDrawsOnceInNormalColours)
{
    vgaprn_fg = 15;
    vgaprn_bg = 1;
    int16_t r = vgaprn_cursor_wait('A', 4, 2, [] { return (int16_t)5; });
    EXPECT_EQ(r, 5);
    EXPECT_EQ(vgaprn_x, 12);
    EXPECT_EQ(vgaprn_y, 40);
    EXPECT_EQ(vgaprn_fg, 15);
    EXPECT_EQ(vgaprn_bg, 1);
    EXPECT_EQ(screen[40 * VGA_W + 12], 1);      // opaque background
    EXPECT_EQ(screen[40 * VGA_W + 12 + 2], 15); // the apex of A
}

int blink_calls;
// Answers 9 on the fourth call and 0 before it, so the wait checks three times in vain before it
// ends.
int16_t answer_on_fourth()
{
    return ++blink_calls >= 4 ? 9 : 0;
}

// Drawing is transparent before the wait. The wait must leave opacity, colour map entry 1 and the
// foreground as it found them.
TEST_F(LineInput, CursorWaitBlinksAndEndsNormal)
{
    vgaprn_fg = 15;
    vgaprn_bg = 1;
    vgaprn_opaque = 0;
    uint8_t cm1 = vgaprn_colormap[1];
    blink_calls = 0;
    EXPECT_EQ(vgaprn_cursor_wait(0, 1, 1, answer_on_fourth), 9);
    EXPECT_EQ(blink_calls, 4);
    EXPECT_EQ(vgaprn_opaque, 0);
    EXPECT_EQ(vgaprn_colormap[1], cm1);
    EXPECT_EQ(vgaprn_fg, 15);
    // A block cursor leaves its cell filled with the foreground.
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 6; j++)
            ASSERT_EQ(screen[(40 + i) * VGA_W + 12 + j], 15);
}

} // namespace
