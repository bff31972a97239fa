// The file viewer: how files become lines, how the keys move the window,
// what the default output writes into the text screen, and the help screen
// that leaves the game's picture as it found it.
#include "gfx/pal.h"
#include "hermetic.h"
#include "input/kbd.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/script.h"
#include "services/ab.h"
#include "viewer/filevue.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum {
    K_ENTER = 13,
    K_ESC = 27,
    K_SPACE = 32,
    K_F1 = 315,
    K_F2 = 316,
    K_F10 = 324,
    K_HOME = 327,
    K_UP = 328,
    K_PGUP = 329,
    K_LEFT = 331,
    K_RIGHT = 333,
    K_END = 335,
    K_DOWN = 336,
    K_PGDN = 337,
    K_CLEFT = 371,
    K_CRIGHT = 372,
};

constexpr uint8_t ATTR = 0x1E;

void put_file(const char *name, const std::string &text)
{
    FILE *f = pc_fopen(name, "wb");
    ASSERT_TRUE(f) << name;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Row (1-based) of the colour text screen, characters only.
std::string text_row(int row, const uint8_t *screen = pc_segment(0xB800))
{
    std::string s;
    for (int c = 0; c < 80; c++)
        s += (char)screen[((row - 1) * 80 + c) * 2];
    return s;
}

bool row_in_attr(int row, uint8_t attr)
{
    const uint8_t *t = pc_segment(0xB800);
    for (int c = 0; c < 80; c++)
        if (t[((row - 1) * 80 + c) * 2 + 1] != attr)
            return false;
    return true;
}

// Every cell of the text screen a '.' in grey, so that untouched cells show.
void dot_screen()
{
    uint8_t *t = pc_segment(0xB800);
    for (int i = 0; i < 4000; i += 2) {
        t[i] = '.';
        t[i + 1] = 7;
    }
}

std::string pad(const std::string &s, size_t w = 80)
{
    return s.substr(0, w) + std::string(s.size() < w ? w - s.size() : 0, ' ');
}

// A scripted keyboard for filevue: hands out its keys one at a time, each
// only once the viewer waits (so every redraw is complete), and notes the
// window and the screen as they were when each key was asked for.  After
// the last key it answers Esc.
struct seen_state {
    int top, left;
    std::vector<std::string> rows; // the 25 rows of the text screen
};

struct scripted_kbd {
    std::vector<int16_t> keys;
    size_t next;
    bool waiting;
    bool started;
    std::vector<seen_state> seen;
};

scripted_kbd S;

int16_t s_getkey()
{
    S.waiting = false;
    seen_state st{fv_st.fv_top, fv_st.fv_left, {}};
    for (int r = 1; r <= 25; r++)
        st.rows.push_back(text_row(r));
    S.seen.push_back(st);
    return S.next < S.keys.size() ? S.keys[S.next++] : (int16_t)K_ESC;
}

int16_t s_kbhit()
{
    return S.waiting;
}

void s_before_wait()
{
    S.waiting = true;
}

void s_start()
{
    S.started = true;
}

// Runs the viewer on name in a w x h window with the default output; the
// states seen before each key, the last one before the leaving key.
std::vector<seen_state> view(const char *name, int16_t w, int16_t h, std::vector<int16_t> keys)
{
    S = scripted_kbd{std::move(keys), 0, false, false, {}};
    dot_screen();
    filevue(name, w, h, s_getkey, s_kbhit, nullptr, nullptr, s_start, s_before_wait, nullptr);
    return S.seen;
}

std::vector<std::string> loaded_lines()
{
    std::vector<std::string> v;
    for (int i = 0; i < fv_st.fv_count; i++)
        v.push_back(fv_st.fv_textstrs[i]);
    return v;
}

// ------------------------------------------------------------ loading
struct load_case {
    const char *what;
    std::string text;
    std::vector<std::string> lines;
};

TEST(FilevueLoad, FilesBecomeLinesOfAtMost255Characters)
{
    const load_case cases[] = {
        {"empty file", "", {}},
        {"two lines", "a\nbb\n", {"a", "bb"}},
        {"no line feed at the end", "one\nlast", {"one", "last"}},
        {"CR LF", "dos\r\nline\r\n", {"dos", "line"}},
        {"blank lines", "\n\nx\n", {"", "", "x"}},
        {"a lone CR cuts the line", "a\rb\nc\n", {"a", "c"}},
        {"tabs are kept", "a\tb\n", {"a\tb"}},
        {"300 characters", std::string(300, 'x') + "\n", {std::string(255, 'x'), std::string(45, 'x')}},
        {"255 + 1", std::string(255, 'y') + "z\n", {std::string(255, 'y'), "z"}},
        // A line that fills the read area leaves its line feed to the next
        // read, which shows as an empty line.
        {"exactly 255", std::string(255, 'w') + "\nnext\n", {std::string(255, 'w'), "", "next"}},
        {"255 + CR LF", std::string(255, 'u') + "\r\nnext\r\n", {std::string(255, 'u'), "", "next"}},
        // Text mode makes CR LF one line feed before the limit counts it.
        {"254 + CR LF", std::string(254, 'v') + "\r\nnext\r\n", {std::string(254, 'v'), "next"}},
        {"a CR at the end of the file", "end\r", {"end"}},
    };
    for (const load_case &c : cases) {
        put_file("fvload.txt", c.text);
        filevue_load("fvload.txt");
        EXPECT_EQ(loaded_lines(), c.lines) << c.what;
        size_t longest = 0;
        for (const std::string &l : c.lines)
            longest = std::max(longest, l.size());
        EXPECT_EQ(fv_st.fv_maxlen, (int)longest) << c.what;
        EXPECT_EQ(fv_st.fv_textstrs == nullptr, c.lines.empty()) << c.what;
        filevue_free();
        EXPECT_EQ(fv_st.fv_textstrs, nullptr);
        EXPECT_EQ(fv_st.fv_count, 0);
    }
    pc_remove("fvload.txt");
    filevue_load("fvload.txt"); // missing: no lines
    EXPECT_EQ(fv_st.fv_count, 0);
    EXPECT_EQ(fv_st.fv_textstrs, nullptr);
}

TEST(FilevueLoad, ManyLinesStopAtTheLargestCountAndEndReachesTheLast)
{
    std::string text;
    for (int i = 0; i < 33000; i++)
        text += "row " + std::to_string(i) + "\n";
    put_file("fvmany.txt", text);
    filevue_load("fvmany.txt");
    ASSERT_EQ(fv_st.fv_count, 32767);
    EXPECT_STREQ(fv_st.fv_textstrs[32766], "row 32766");
    filevue_free();

    std::vector<seen_state> s = view("fvmany.txt", 80, 25, {K_END, K_PGUP, K_PGDN, K_DOWN});
    EXPECT_EQ(s[1].top, 32767 - 25);
    EXPECT_EQ(s[1].rows[24], pad("row 32766"));
    EXPECT_EQ(s[2].top, 32767 - 25 - 24);
    EXPECT_EQ(s[3].top, 32767 - 25);
    EXPECT_EQ(s[4].top, 32767 - 25);
    pc_remove("fvmany.txt");
}

// ------------------------------------------------------------ keys
// "wide": 100 lines "line N", line 5 of 200 characters.  "narrow": 30
// lines none wider than the window.
void make_key_files()
{
    std::string wide, narrow;
    for (int i = 0; i < 100; i++) {
        if (i == 5) {
            for (int j = 0; j < 20; j++)
                wide += "0123456789";
            wide += "\n";
        } else {
            wide += "line " + std::to_string(i) + "\n";
        }
    }
    for (int i = 0; i < 30; i++)
        narrow += std::string(80, (char)('a' + i % 26)) + "\n";
    put_file("fvwide.txt", wide);
    put_file("fvnarrow.txt", narrow);
}

// n characters of the 200-character line of "wide", from column from.
std::string digits(int from, int n)
{
    std::string s;
    for (int j = from; j < from + n; j++)
        s += (char)('0' + j % 10);
    return s;
}

struct key_case {
    const char *file;
    std::vector<int16_t> keys;
    int top, left;
};

TEST(Filevue, KeysMoveTheWindowWithinTheFile)
{
    make_key_files();
    const key_case cases[] = {
        {"fvwide.txt", {}, 0, 0},
        {"fvwide.txt", {K_UP}, 0, 0},
        {"fvwide.txt", {K_DOWN, K_DOWN, K_UP}, 1, 0},
        {"fvwide.txt", {K_PGDN}, 24, 0},
        {"fvwide.txt", {K_PGDN, K_PGDN, K_PGDN, K_PGDN}, 75, 0},
        {"fvwide.txt", {K_END}, 75, 0},
        {"fvwide.txt", {K_END, K_DOWN}, 75, 0},
        {"fvwide.txt", {K_END, K_PGUP}, 51, 0},
        {"fvwide.txt", {K_PGDN, K_PGUP, K_PGUP}, 0, 0},
        {"fvwide.txt", {K_END, K_HOME}, 0, 0},
        {"fvwide.txt", {K_RIGHT}, 0, 1},
        {"fvwide.txt", {K_RIGHT, K_LEFT, K_LEFT}, 0, 0},
        {"fvwide.txt", {K_CRIGHT}, 0, 25},
        {"fvwide.txt", {K_CRIGHT, K_CRIGHT, K_CRIGHT, K_CRIGHT}, 0, 100},
        {"fvwide.txt", {K_CRIGHT, K_CRIGHT, K_CRIGHT, K_CRIGHT, K_CRIGHT}, 0, 120},
        {"fvwide.txt", {K_CRIGHT, K_CRIGHT, K_CRIGHT, K_CRIGHT, K_CRIGHT, K_RIGHT}, 0, 120},
        {"fvwide.txt", {K_CRIGHT, K_CLEFT}, 0, 0},
        {"fvwide.txt", {K_CRIGHT, K_RIGHT, K_CLEFT}, 0, 1},
        {"fvwide.txt", {K_CLEFT}, 0, 0},
        // Home goes to the left edge first, then to the top.
        {"fvwide.txt", {K_DOWN, K_RIGHT, K_HOME}, 1, 0},
        {"fvwide.txt", {K_DOWN, K_RIGHT, K_HOME, K_HOME}, 0, 0},
        {"fvwide.txt", {'x', K_F2, 0}, 0, 0},
        {"fvnarrow.txt", {K_RIGHT, K_CRIGHT}, 0, 0},
        {"fvnarrow.txt", {K_PGDN}, 5, 0},
        {"fvnarrow.txt", {K_DOWN, K_HOME}, 0, 0},
    };
    for (const key_case &c : cases) {
        std::vector<seen_state> s = view(c.file, 80, 25, c.keys);
        ASSERT_EQ(s.size(), c.keys.size() + 1);
        std::string keys;
        for (int16_t k : c.keys)
            keys += std::to_string(k) + " ";
        EXPECT_EQ(s.back().top, c.top) << c.file << ": " << keys;
        EXPECT_EQ(s.back().left, c.left) << c.file << ": " << keys;
    }
}

TEST(Filevue, LeavingKeysEndTheViewerAndFreeTheFile)
{
    make_key_files();
    for (int16_t k : {K_ENTER, K_ESC, K_SPACE, K_F1, K_F10}) {
        view("fvwide.txt", 80, 25, {K_DOWN, k, K_DOWN});
        EXPECT_EQ(S.next, 2u) << k;
        EXPECT_EQ(fv_st.fv_textstrs, nullptr) << k;
        EXPECT_TRUE(S.started);
    }
}

TEST(Filevue, RowsShowTheLinesFromTheLeftColumnPaddedToTheWindow)
{
    make_key_files();
    std::vector<seen_state> s = view("fvwide.txt", 80, 25, {K_RIGHT, K_RIGHT, K_RIGHT});
    const seen_state &first = s[0], &last = s.back();
    EXPECT_EQ(first.rows[0], pad("line 0"));
    EXPECT_EQ(first.rows[5], digits(0, 80)); // cut at the window's width
    // Three columns in: short lines show from their fourth character.
    EXPECT_EQ(last.rows[0], pad("e 0"));
    EXPECT_EQ(last.rows[5], digits(3, 80));
    for (int r = 1; r <= 25; r++)
        EXPECT_TRUE(row_in_attr(r, ATTR)) << r;
}

TEST(Filevue, ShortAndEmptyFilesShowEofRowsAndStayAtTheTop)
{
    put_file("fvshort.txt", "first\nsecond\nthird\n");
    put_file("fvempty.txt", "");
    for (const char *name : {"fvshort.txt", "fvempty.txt"}) {
        bool empty = strcmp(name, "fvempty.txt") == 0;
        std::vector<seen_state> s = view(name, 80, 25, {K_END, K_PGDN, K_DOWN, K_CRIGHT});
        for (const seen_state &st : s) {
            EXPECT_EQ(st.top, 0) << name;
            EXPECT_EQ(st.left, 0) << name;
        }
        const seen_state &last = s.back();
        int lines = empty ? 0 : 3;
        if (!empty) {
            EXPECT_EQ(last.rows[0], pad("first"));
            EXPECT_EQ(last.rows[2], pad("third"));
        }
        for (int r = lines; r < 25; r++)
            EXPECT_EQ(last.rows[r], pad("<<EOF>>")) << name << " row " << r;
    }
}

TEST(Filevue, SmallWindowsCutTheirRowsAndLeaveTheRestOfTheScreen)
{
    put_file("fvsmall.txt", "abcdefghijklmnop\nxy\n");
    std::vector<seen_state> s = view("fvsmall.txt", 10, 3, {K_RIGHT, K_CRIGHT, K_END});
    EXPECT_EQ(s[0].rows[0], "abcdefghij" + std::string(70, '.'));
    EXPECT_EQ(s[0].rows[1], "xy        " + std::string(70, '.'));
    EXPECT_EQ(s[0].rows[2], "<<EOF>>   " + std::string(70, '.'));
    EXPECT_EQ(s[0].rows[3], std::string(80, '.'));
    EXPECT_EQ(s[1].left, 1);
    EXPECT_EQ(s[2].left, 3); // a third of 10, less one
    EXPECT_EQ(s[2].rows[0].substr(0, 10), "defghijklm");
    EXPECT_EQ(s[3].top, 0);

    // Two columns: sideways steps of one, never left of the first column.
    s = view("fvsmall.txt", 2, 1, {K_CRIGHT, K_CRIGHT, K_CLEFT, K_CLEFT, K_CLEFT});
    EXPECT_EQ(s[1].left, 1);
    EXPECT_EQ(s[1].rows[0].substr(0, 3), "bc.");
    EXPECT_EQ(s[2].left, 2);
    EXPECT_EQ(s[5].left, 0);
    s = view("fvsmall.txt", 2, 1, std::vector<int16_t>(20, K_CRIGHT));
    EXPECT_EQ(s.back().left, 14); // 16 characters, 2 in view
}

TEST(Filevue, TabsShowAsFourBlanksAndTheRowStopsAtTheScreenEdge)
{
    std::string l1 = "\tX";
    std::string l2 = "a\tb" + std::string(90, 'c');
    put_file("fvtabs.txt", l1 + "\n" + l2 + "\n");
    std::vector<seen_state> s = view("fvtabs.txt", 80, 25, {});
    EXPECT_EQ(s[0].rows[0], pad("    X"));
    EXPECT_EQ(s[0].rows[1], "a    b" + std::string(74, 'c'));
    EXPECT_EQ(text_row(3), pad("<<EOF>>")); // the tab did not spill over
}

TEST(FilevuePuts, WritesAtTheCursorWithoutMovingItAndStaysInTextMemory)
{
    dot_screen();
    filevue_locate(3, 2);
    filevue_puts("hello");
    filevue_puts("HE");
    EXPECT_EQ(text_row(2), "..HEllo" + std::string(73, '.'));
    EXPECT_TRUE(row_in_attr(1, 7));

    // At most 80 cells a call: the rest of a long text is dropped.
    filevue_locate(1, 4);
    filevue_puts(std::string(100, 'z').c_str());
    EXPECT_EQ(text_row(4), std::string(80, 'z'));
    EXPECT_EQ(text_row(5), std::string(80, '.'));
    filevue_locate(1, 6);
    filevue_puts("\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tq");
    EXPECT_EQ(text_row(6), std::string(80, ' '));
    EXPECT_EQ(text_row(7), std::string(80, '.'));

    // A cursor off the text memory writes only the cells inside it.
    std::vector<uint8_t> mono(pc_segment(0xB000), pc_segment(0xB000) + 32768);
    filevue_locate(1, 205); // cells 16320 to 16399 of 16384
    filevue_puts(std::string(80, 'm').c_str());
    EXPECT_EQ(pc_segment(0xB800)[32766], 'm');
    EXPECT_EQ(std::vector<uint8_t>(pc_segment(0xB000), pc_segment(0xB000) + 32768), mono);
    filevue_locate(0, 1); // one cell before the screen
    filevue_puts("xyz");
    EXPECT_EQ(text_row(1).substr(0, 3), "yz.");
}

// ------------------------------------------------------------ waiting
// A keyboard that logs what the viewer does: a key arrives while row 3 is
// drawn the first time, the next after two idle calls.
struct logging_kbd {
    std::string log;
    bool waiting;
    int idles;
    int draws;
    std::vector<std::string> texts;
};
logging_kbd L;

void l_locate(int16_t col, int16_t row)
{
    L.log += "L" + std::to_string(row) + " ";
    if (row == 3 && L.draws++ == 0)
        L.waiting = true;
}
void l_puts(const char *t)
{
    L.texts.push_back(t);
}
int16_t l_kbhit()
{
    return L.waiting;
}
int16_t l_getkey()
{
    L.log += "K ";
    L.waiting = false;
    return L.texts.size() <= 3 ? (int16_t)K_DOWN : (int16_t)K_ESC;
}
void l_start()
{
    L.log += "S ";
}
void l_before_wait()
{
    L.log += "B ";
    L.idles = 0;
}
void l_idle()
{
    L.log += "I ";
    if (++L.idles == 2)
        L.waiting = true;
}

TEST(Filevue, AKeyDuringARedrawCutsItShortAndItStartsOverAfterTheKey)
{
    make_key_files();
    L = logging_kbd{};
    filevue("fvwide.txt", 80, 25, l_getkey, l_kbhit, l_puts, l_locate, l_start, l_before_wait, l_idle);
    std::string full;
    for (int r = 1; r <= 25; r++)
        full += "L" + std::to_string(r) + " ";
    EXPECT_EQ(L.log, "S L1 L2 L3 K " + full + "B I I K ");
    ASSERT_EQ(L.texts.size(), 28u);
    EXPECT_EQ(L.texts[0], pad("line 0"));
    EXPECT_EQ(L.texts[3], pad("line 1")); // after Down, from the first row
}

// ------------------------------------------------------------ failures
TEST(Filevue, MissingFileShowsItsNameAndWaitsForOneKey)
{
    std::vector<seen_state> s = view("nosuch.txt", 80, 25, {K_DOWN, K_ESC});
    ASSERT_EQ(s.size(), 1u);
    EXPECT_FALSE(S.started);
    std::string msg = "filevue: file 'nosuch.txt' not found";
    EXPECT_EQ(s[0].rows[0], msg + std::string(80 - msg.size(), '.'));
    EXPECT_EQ(s[0].rows[1], "Press any key..." + std::string(64, '.'));
    EXPECT_EQ(s[0].rows[2], std::string(80, '.'));

    // A name longer than the message buffer is cut, not written past it.
    std::string name(400, 'n');
    s = view(name.c_str(), 80, 25, {});
    EXPECT_EQ(s[0].rows[0], ("filevue: file '" + name).substr(0, 80));
}

[[noreturn]] void view_via_stderr(long fail_after)
{
    dup2(2, 1);
    pc_mem_fail_after(fail_after);
    view("fvmem.txt", 80, 25, {});
    fprintf(stderr, "survived");
    exit(0);
}

TEST(Filevue, OutOfMemoryEndsTheProgramWithTheClue)
{
    put_file("fvmem.txt", "one\ntwo\n");
    struct mem_case {
        long fail_after;
        const char *clue;
    };
    // The viewer's two buffers, the loader's line buffer, the table, then
    // the copies of the lines.
    const mem_case cases[] = {
        {0, "fv:tmp"},      {1, "fv:tmp"},       {2, "filevue: oneline"},
        {3, "fv_textstrs"}, {4, "fv: textstrs"}, {5, "fv: textstrs"},
    };
    for (const mem_case &c : cases)
        EXPECT_EXIT(view_via_stderr(c.fail_after), ::testing::ExitedWithCode(AB_NOMEM),
                    std::string("no mem\nclue:'") + c.clue + "'\n$")
            << c.fail_after;
    EXPECT_EXIT(view_via_stderr(6), ::testing::ExitedWithCode(0), "^survived$");
}

// ------------------------------------------------------------ help
// The game's help text in the source tree.
std::vector<std::string> help_lines()
{
    std::ifstream in(std::string(ZEP_SOURCE_DIR) + "/data/readme.zep");
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        v.push_back(l);
    }
    return v;
}

void paint_game_screen()
{
    pc_setmode(0x13);
    uint8_t *v = pc_vram();
    for (int i = 0; i < VGA_BYTES; i++)
        v[i] = (uint8_t)(i * 13 + i / 320);
    uint8_t pal[768];
    for (int i = 0; i < 768; i++)
        pal[i] = (uint8_t)(i * 5 % 64);
    pal_set_range(pal, 256, 0);
}

std::vector<uint8_t> read_dump(const char *name)
{
    std::vector<uint8_t> d;
    FILE *f = pc_fopen(name, "rb");
    if (!f)
        return d;
    for (int c; (c = getc(f)) != EOF;)
        d.push_back((uint8_t)c);
    fclose(f);
    return d;
}

TEST(FilevueHelp, ShowsTheHelpTextInTextModeAndPutsTheGameBack)
{
    std::vector<std::string> help = help_lines();
    ASSERT_GT(help.size(), 27u) << "data/readme.zep";
    std::string text;
    for (const std::string &l : help)
        text += l + "\n";
    put_file("readme.zep", text);

    // The help text fits the text screen: nothing hides to the right.
    filevue_load(FILEVUE_HELPFILE);
    EXPECT_LE(fv_st.fv_maxlen, 80);
    for (int i = 0; i < fv_st.fv_count; i++)
        EXPECT_EQ(strchr(fv_st.fv_textstrs[i], '\t'), nullptr) << i;
    filevue_free();

    paint_game_screen();
    std::vector<uint8_t> vram(pc_vram(), pc_vram() + VGA_BYTES), dac(pc_dac(), pc_dac() + 768);
    kbd_remove();
    // The keys come from the machine's script, a second apart, and the
    // screen is dumped before each of the last two.
    uint32_t now = pc_ticks_peek();
    FILE *f = pc_fopen("fvhelp.script", "wt");
    ASSERT_TRUE(f);
    fprintf(f,
            "wait %u\ndump fvhelp1.dump\npress down\nwait 18\npress down\nwait 18\n"
            "dump fvhelp2.dump\npress esc\nwait 1\n",
            now + 18);
    fclose(f);
    scoped_script keys("fvhelp.script", video_display());
    filevue_help();
    EXPECT_EQ(pc_getmode(), 0x13);
    EXPECT_TRUE(std::equal(vram.begin(), vram.end(), pc_vram())) << "game picture not restored";
    EXPECT_TRUE(std::equal(dac.begin(), dac.end(), pc_dac())) << "palette not restored";

    for (int n : {1, 2}) {
        std::string name = "fvhelp" + std::to_string(n) + ".dump";
        std::vector<uint8_t> d = read_dump(name.c_str());
        ASSERT_EQ(d.size(), 68769u) << name;
        EXPECT_EQ(d.back(), 0x03) << name;
        const uint8_t *screen = d.data() + 64768;
        int top = n == 1 ? 0 : 2;
        for (int r = 1; r <= 25; r++)
            EXPECT_EQ(text_row(r, screen), pad(help[top + r - 1])) << name << " row " << r;
        EXPECT_EQ(screen[1], ATTR);
        pc_remove(name.c_str());
    }
    pc_remove("fvhelp.script");
    pc_remove("readme.zep");
}

TEST(FilevueHelp, AMissingHelpFileSaysSoAndTheGameComesBack)
{
    paint_game_screen();
    std::vector<uint8_t> vram(pc_vram(), pc_vram() + VGA_BYTES), dac(pc_dac(), pc_dac() + 768);
    kbd_remove();
    pc_queue_key(0x1C, true); // Enter
    pc_queue_key(0x1C, false);
    filevue_help("fvnohelp.zep");
    EXPECT_EQ(text_row(1), pad("filevue: file 'fvnohelp.zep' not found"));
    EXPECT_EQ(text_row(2), pad("Press any key..."));
    EXPECT_EQ(pc_getmode(), 0x13);
    EXPECT_TRUE(std::equal(vram.begin(), vram.end(), pc_vram()));
    EXPECT_TRUE(std::equal(dac.begin(), dac.end(), pc_dac()));
}

} // namespace
