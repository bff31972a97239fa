// The debug console as a small terminal on its in-memory screen.
#include "platform/pc.h"
#include "services/dbg.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class DebugConsole : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dbg_device(1, 1); // the monochrome screen, which tests can read
        dbg_window(1, 1, 80, 25);
        dbg_color(7);
        dbg_cls();
    }
    // The log goes off again, or every later test's log lines would land
    // on the monochrome screen.
    void TearDown() override
    {
        dbg_device(0, 0);
    }
    // The characters of a row, trailing blanks and the cursor block cut.
    std::string row(int r)
    {
        const uint8_t *s = pc_segment(0xB000) + (r - 1) * 160;
        std::string out;
        for (int c = 0; c < 80; c++)
            out += s[c * 2] == 219 ? ' ' : (char)s[c * 2];
        return out.substr(0, out.find_last_not_of(' ') + 1);
    }
};

TEST_F(DebugConsole, LinesWrapAndScrollInsideTheWindow)
{
    dbg_window(11, 3, 20, 5);
    dbg_cls();
    dbg_printf("abcdefghijKLM");
    EXPECT_EQ(std::string(10, ' ') + "abcdefghij", row(3));
    EXPECT_EQ(std::string(10, ' ') + "KLM", row(4));
    dbg_printf("\nline3\nline4");
    EXPECT_EQ(std::string(10, ' ') + "KLM", row(3)); // scrolled by one
    EXPECT_EQ(std::string(10, ' ') + "line4", row(5));
    EXPECT_EQ("", row(6)); // nothing outside the window
}

TEST_F(DebugConsole, CarriageReturnTabAndColours)
{
    dbg_printf("abc\r\n");
    EXPECT_EQ(3, dbg_row()); // CR LF after text: one empty line
    dbg_locate(1, 10);
    dbg_putc('\t');
    EXPECT_EQ(2, dbg_col());
    dbg_putc('\t');
    EXPECT_EQ(6, dbg_col());
    dbg_color(0);
    EXPECT_EQ(7, dbg_attr());
    dbg_color(16);
    EXPECT_EQ(23, dbg_attr());
    dbg_bright(1);
    EXPECT_EQ(31, dbg_attr());
}

TEST_F(DebugConsole, SerialWithoutAPortFallsBackToTheScreen)
{
    dbg_device(1, 4);
    EXPECT_EQ(1, dbg_type());
}

TEST_F(DebugConsole, LongFormattedTextIsCut)
{
    std::string big(1000, 'x');
    dbg_window(1, 1, 80, 25);
    dbg_cls();
    dbg_printf("%s", big.c_str());
    // 255 characters: three full rows and 15 more.
    EXPECT_EQ(std::string(15, 'x'), row(4));
}

} // namespace
