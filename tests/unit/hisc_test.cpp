// The score file: its three layouts, the default tables, the sort, the
// games counter and the saves that keep the old file when they fail; then
// the hall of fame's own steps driven by keys: scrolling, the name entry
// and the default names.
#include "gfx/pal.h"
#include "gfx/vdr.h"
#include "hermetic.h"
#include "hiscore/hall.h"
#include "platform/machine.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

bytes read_file(const char *name)
{
    bytes b;
    FILE *f = pc_fopen(name, "rb");
    if (!f)
        return b;
    int c;
    while ((c = fgetc(f)) != EOF)
        b.push_back((uint8_t)c);
    fclose(f);
    return b;
}

void write_file(const char *name, const bytes &b)
{
    FILE *f = pc_fopen(name, "wb");
    ASSERT_TRUE(f);
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

void put32(bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> 8 * i));
}

// An older record: 92 plain bytes.
void old_record(bytes &b, int32_t score, uint32_t time, uint16_t wave, const char *name, const char *extra)
{
    size_t at = b.size();
    b.resize(at + HISC_OLD_SIZE, 0);
    hisc_put32(&b[at + HISC_SCORE], (uint32_t)score);
    hisc_put32(&b[at + HISC_TIME], time);
    hisc_put16(&b[at + HISC_WAVE], wave);
    memcpy(&b[at + HISC_NAME], name, strlen(name));
    memcpy(&b[at + HISC_EXTRA], extra, strlen(extra));
}

std::string name_of(int i)
{
    return std::string((const char *)hisc_entry(i) + HISC_NAME);
}

// Opens a mode's file as the mode switch does.
void open_mode(const char *file, int32_t top, int32_t step, int32_t min)
{
    snprintf(hisc_file.hisc_path, sizeof hisc_file.hisc_path, "%s", file);
    hisc_file.hisc_dflt_top = top;
    hisc_file.hisc_dflt_step = step;
    hisc_file.hisc_dflt_min = min;
    hisc_open();
}

std::vector<std::string> home_files_starting(const char *prefix)
{
    std::vector<std::string> out;
    DIR *d = opendir(pc_home());
    while (struct dirent *e = d ? readdir(d) : nullptr)
        if (!strncmp(e->d_name, prefix, strlen(prefix)))
            out.push_back(e->d_name);
    if (d)
        closedir(d);
    return out;
}

TEST(HiscFile, ScrambleIsItsOwnInverseAndStartsAfreshEachCall)
{
    bytes plain(HISC_SIZE);
    for (int i = 0; i < HISC_SIZE; i++)
        plain[i] = (uint8_t)(i * 13);
    bytes a = plain, b = plain;
    hisc_scramble(a.data(), HISC_SIZE);
    EXPECT_NE(a, plain);
    hisc_scramble(b.data(), HISC_SIZE);
    EXPECT_EQ(a, b); // the key does not run on from call to call
    hisc_scramble(a.data(), HISC_SIZE);
    EXPECT_EQ(a, plain);
}

TEST(HiscFile, NoFileGivesTheModesDefaultTablesWrittenScrambled)
{
    struct mode_case {
        const char *file;
        int32_t top, step, min;
        std::vector<int32_t> first; // entries 0..10
    };
    const mode_case cases[] = {
        {"d_classic.dat", 10000, 1000, 100, {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 100}},
        {"d_extended.dat", 5000, 1000, 100, {5000, 4000, 3000, 2000, 1000, 100, 100, 100, 100, 100, 100}},
        {"d_unset.dat", 0, 0, 0, {10000, 9500, 9000, 8500, 8000, 7500, 7000, 6500, 6000, 5500, 5000}},
    };
    for (const mode_case &c : cases) {
        pc_remove(c.file);
        open_mode(c.file, c.top, c.step, c.min);
        std::vector<int32_t> got;
        for (int i = 0; i <= 10; i++)
            got.push_back(hisc_score(i));
        EXPECT_EQ(c.first, got) << c.file;
        EXPECT_EQ(c.min ? c.min : 500, hisc_score(HISC_COUNT - 1)) << c.file;
        EXPECT_EQ(1, hisc_get16(hisc_entry(50) + HISC_WAVE));
        EXPECT_EQ((uint32_t)pc_time(), hisc_get32(hisc_entry(7) + HISC_TIME));

        bytes f = read_file(c.file);
        ASSERT_EQ((size_t)HISC_FILE_SIZE, f.size()) << c.file;
        EXPECT_EQ(0, memcmp(f.data(), "ZAZAVIZ\x1A", 8));
        // Each record on its own unscrambles to the table.
        bytes rec(f.begin() + 8 + 3 * HISC_SIZE, f.begin() + 8 + 4 * HISC_SIZE);
        hisc_scramble(rec.data(), HISC_SIZE);
        EXPECT_EQ(0, memcmp(rec.data(), hisc_entry(3), HISC_SIZE));
    }
}

TEST(HiscFile, WriteAndReadBackKeepEveryByteAndTheCounter)
{
    pc_remove("rt.dat");
    open_mode("rt.dat", 5000, 1000, 100);
    for (int i = 0; i < HISC_COUNT * HISC_SIZE; i++)
        if (i % HISC_SIZE >= HISC_NAME)
            hisc_file.hiscs[i] = (uint8_t)(i * 31 + 7);
    hisc_file.hisc_plays = 123456789;
    hisc_write();
    bytes table(hisc_file.hiscs, hisc_file.hiscs + HISC_COUNT * HISC_SIZE);
    memset(hisc_file.hiscs, 0, HISC_COUNT * HISC_SIZE);
    hisc_file.hisc_plays = 0;
    hisc_read();
    EXPECT_EQ(123456789u, hisc_file.hisc_plays);
    EXPECT_EQ(0, memcmp(table.data(), hisc_file.hiscs, table.size()));
}

TEST(HiscFile, OlderFileIsReadSignedAndRewrittenInTheNewLayout)
{
    bytes f = {'Q', 'M', 'B', 'H', 'I', 'S', 'C', 0x1A};
    old_record(f, 700, 1000, 3, "Old Timer", "first");
    old_record(f, -20, 2000, 2, "Minus", "");
    old_record(f, 900, 3000, 9, "Best", "x");
    for (int i = 3; i < HISC_COUNT; i++)
        old_record(f, 5, 4000, 1, "", "");
    put32(f, 77);
    put32(f, 77);
    write_file("qmb.dat", f);
    open_mode("qmb.dat", 5000, 1000, 100);

    // Read in file order, user ID and reserved bytes zero.
    EXPECT_EQ(77u, hisc_file.hisc_plays);
    EXPECT_EQ(700, hisc_score(0));
    EXPECT_EQ(-20, hisc_score(1));
    EXPECT_EQ("Minus", name_of(1));
    EXPECT_EQ("first", std::string((const char *)hisc_entry(0) + HISC_EXTRA));
    for (int i = HISC_USERID; i < HISC_SIZE; i++)
        ASSERT_EQ(0, hisc_entry(0)[i]) << i;

    hisc_write();
    bytes g = read_file("qmb.dat");
    ASSERT_EQ((size_t)HISC_FILE_SIZE, g.size());
    EXPECT_EQ(0, memcmp(g.data(), "ZAZAVIZ\x1A", 8));
    hisc_read();
    EXPECT_EQ(77u, hisc_file.hisc_plays);
    EXPECT_EQ("Best", name_of(0));
    EXPECT_EQ("Old Timer", name_of(1));
    EXPECT_EQ(5, hisc_score(2));
    EXPECT_EQ("Minus", name_of(HISC_COUNT - 1)); // below every positive score
    EXPECT_EQ(-20, hisc_score(HISC_COUNT - 1));
}

TEST(HiscFile, ShortForeignAndDamagedFilesGiveBlankSlotsAndNoCounter)
{
    struct file_case {
        const char *what;
        bytes data;
        std::vector<int32_t> first3; // scores of entries 0..2
        std::string name0;
        uint32_t plays;
    };
    bytes two_plain; // no signature: records from byte 0
    old_record(two_plain, 300, 1, 4, "Anna", "");
    old_record(two_plain, 200, 1, 4, "Bo", "");
    bytes two_with_trailer = two_plain;
    put32(two_with_trailer, 9);
    put32(two_with_trailer, 9);
    bytes full_plain;
    for (int i = 0; i < HISC_COUNT; i++)
        old_record(full_plain, 1000 - i, 1, 1, "P", "");
    bytes mismatched = full_plain;
    put32(mismatched, 5);
    put32(mismatched, 6);
    bytes cut_scrambled = {'Z', 'A', 'Z', 'A', 'V', 'I', 'Z', 0x1A};
    bytes rec(HISC_SIZE, 0);
    hisc_put32(&rec[0], 450);
    memcpy(&rec[HISC_NAME], "Cut", 4);
    hisc_scramble(rec.data(), HISC_SIZE);
    cut_scrambled.insert(cut_scrambled.end(), rec.begin(), rec.end());
    cut_scrambled.insert(cut_scrambled.end(), rec.begin(), rec.begin() + 150); // a record cut short

    const file_case cases[] = {
        {"empty", {}, {0, 0, 0}, "", 0},
        {"three bytes", {'Z', 'A', 'Z'}, {0, 0, 0}, "", 0},
        {"two plain records", two_plain, {300, 200, 0}, "Anna", 0},
        {"two records and a trailer", two_with_trailer, {300, 200, 0}, "Anna", 0},
        {"trailer copies differ", mismatched, {1000, 999, 998}, "P", 0},
        {"scrambled record cut short", cut_scrambled, {450, 0, 0}, "Cut", 0},
    };
    pc_remove("short.dat");
    open_mode("short.dat", 5000, 1000, 100);
    for (const file_case &c : cases) {
        write_file("short.dat", c.data);
        hisc_file.hisc_plays = 55;
        hisc_read();
        EXPECT_EQ(c.first3, (std::vector<int32_t>{hisc_score(0), hisc_score(1), hisc_score(2)})) << c.what;
        EXPECT_EQ(c.name0, name_of(0)) << c.what;
        EXPECT_EQ(c.plays, hisc_file.hisc_plays) << c.what;
        // Blank slots: score 0, wave 1, no name, dated now.
        const uint8_t *last = hisc_entry(HISC_COUNT - 1);
        if (c.first3[2] == 0) {
            EXPECT_EQ(1, hisc_get16(last + HISC_WAVE)) << c.what;
            EXPECT_EQ((uint32_t)pc_time(), hisc_get32(last + HISC_TIME)) << c.what;
            EXPECT_EQ(0, hisc_entry(1)[HISC_EXTRA + 5]) << c.what;
        }
        // Reading writes nothing.
        EXPECT_EQ(c.data, read_file("short.dat")) << c.what;
    }
}

TEST(HiscFile, RecordCutShortKeepsWhatWasReadBeyondTheBlankFields)
{
    // The slot of a record that the end of the file cuts short becomes a
    // blank entry: score, time, wave and the name's first byte; the rest
    // of what was read stays as it was read, and nothing counts it.
    struct cut_case {
        const char *what;
        bytes sig;
        size_t rec, kept; // record size, bytes of the cut record in the file
    };
    const cut_case cases[] = {
        {"scrambled", {'Z', 'A', 'Z', 'A', 'V', 'I', 'Z', 0x1A}, HISC_SIZE, 150},
        {"older layout", {'Q', 'M', 'B', 'H', 'I', 'S', 'C', 0x1A}, HISC_OLD_SIZE, 80},
    };
    pc_remove("cut.dat");
    open_mode("cut.dat", 5000, 1000, 100);
    for (const cut_case &c : cases) {
        bytes rec(c.rec, 0);
        hisc_put32(&rec[HISC_SCORE], 4321);
        hisc_put32(&rec[HISC_TIME], 77);
        hisc_put16(&rec[HISC_WAVE], 9);
        memcpy(&rec[HISC_NAME], "Cutter", 7);
        memcpy(&rec[HISC_EXTRA], "extra text", 11);
        if (c.rec == HISC_SIZE)
            memcpy(&rec[HISC_USERID], "someone", 8);
        bytes f = c.sig, whole = rec;
        if (c.rec == HISC_SIZE)
            hisc_scramble(whole.data(), HISC_SIZE);
        f.insert(f.end(), whole.begin(), whole.end());                  // slot 0: whole
        f.insert(f.end(), whole.begin(), whole.begin() + (long)c.kept); // slot 1: cut short
        write_file("cut.dat", f);
        int16_t slots = -1;
        FILE *in = pc_fopen("cut.dat", "rb");
        ASSERT_TRUE(in);
        hisc_read_file(in, 12345, &slots);
        fclose(in);
        EXPECT_EQ(1, slots) << c.what;
        const uint8_t *e = hisc_entry(1);
        EXPECT_EQ(0, hisc_score(1)) << c.what;
        EXPECT_EQ(12345u, hisc_get32(e + HISC_TIME)) << c.what;
        EXPECT_EQ(1, hisc_get16(e + HISC_WAVE)) << c.what;
        EXPECT_EQ(0, e[HISC_NAME]) << c.what;
        EXPECT_EQ("utter", std::string((const char *)e + HISC_NAME + 1)) << c.what;
        EXPECT_EQ("extra text", std::string((const char *)e + HISC_EXTRA)) << c.what;
        if (c.rec == HISC_SIZE) {
            EXPECT_EQ("someone", std::string((const char *)e + HISC_USERID)) << c.what;
        }
        for (size_t i = c.kept; i < HISC_SIZE; i++)
            ASSERT_EQ(0, e[i]) << c.what << ": byte " << i << " was not in the file";
        EXPECT_EQ(4321, hisc_score(0)) << c.what;
    }
}

TEST(HiscFile, SortKeepsEqualScoresInOrderAndPutsANewOneBelowThem)
{
    pc_remove("sort.dat");
    open_mode("sort.dat", 5000, 1000, 100);
    const int32_t scores[] = {50, 80, 50, 80, 50};
    for (int i = 0; i < HISC_COUNT; i++) {
        hisc_put32(hisc_entry(i), (uint32_t)(i < 5 ? scores[i] : 10));
        snprintf((char *)hisc_entry(i) + HISC_NAME, HISC_NAME_SIZE, "e%d", i);
    }
    hisc_put32(hisc_entry(HISC_COUNT - 1), 80);
    snprintf((char *)hisc_entry(HISC_COUNT - 1) + HISC_NAME, HISC_NAME_SIZE, "new");
    for (int pass = 0; pass < 3; pass++)
        hisc_write();
    std::vector<std::string> top;
    for (int i = 0; i < 6; i++)
        top.push_back(name_of(i));
    EXPECT_EQ((std::vector<std::string>{"e1", "e3", "new", "e0", "e2", "e4"}), top);
    EXPECT_EQ("e5", name_of(6));
}

TEST(HiscFile, PutstrCutsOrFillsWithRandomBytes)
{
    uint8_t field[HISC_NAME_SIZE];
    memset(field, 0xEE, sizeof field);
    pc_srand(42);
    hisc_putstr(field, "Abc", sizeof field);
    EXPECT_STREQ("Abc", (const char *)field);
    pc_srand(42);
    for (size_t i = 4; i < sizeof field; i++)
        ASSERT_EQ((uint8_t)(pc_rand() & 0xFF), field[i]) << i;

    const std::string thirty(30, 'x'), forty = std::string(30, 'y') + "0123456789";
    pc_srand(7);
    hisc_putstr(field, thirty.c_str(), sizeof field);
    EXPECT_EQ(thirty, (const char *)field);
    hisc_putstr(field, forty.c_str(), sizeof field);
    EXPECT_EQ(std::string(30, 'y'), (const char *)field);
    int next = pc_rand();
    pc_srand(7);
    EXPECT_EQ(pc_rand(), next); // neither drew a random byte
}

TEST(HiscFile, UserIdTakesTheFirstVariableSet)
{
    scoped_env env{
        {"MAIL_NAME", nullptr}, {"USER", nullptr}, {"USERID", nullptr}, {"UID", nullptr}, {"NETID", nullptr}};
    EXPECT_STREQ("<No ID>", hisc_userid());
    env.set("NETID", "net");
    env.set("USERID", "uid");
    EXPECT_STREQ("uid", hisc_userid());
    env.set("USER", "tester");
    EXPECT_STREQ("tester", hisc_userid());
    env.set("MAIL_NAME", "mail");
    EXPECT_STREQ("mail", hisc_userid());
}

TEST(HiscFile, TextOfAFieldIsSafeToPrint)
{
    uint8_t field[8] = {'a', '\n', 0x04, 'b', 0x7F, 0xE9, 'c', 'd'}; // no terminator
    char out[8];
    hisc_text(field, sizeof field, out);
    EXPECT_STREQ("a??b?\xE9"
                 "c",
                 out);
}

TEST(HiscFile, FailedSaveKeepsTheOldFileAndSaysSoOnce)
{
    pc_remove("keep.dat");
    open_mode("keep.dat", 5000, 1000, 100);
    bytes before = read_file("keep.dat");
    ASSERT_EQ((size_t)HISC_FILE_SIZE, before.size());

    testing::internal::CaptureStderr();
    for (long long room : {0LL, 100LL, (long long)HISC_FILE_SIZE - 1}) {
        pc_disk_free(room);
        hisc_file.hisc_plays = 999;
        hisc_put32(hisc_entry(0), 123456);
        hisc_write();
        EXPECT_EQ(before, read_file("keep.dat")) << room;
    }
    pc_disk_free(-1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("keep.dat")) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err; // one line for three failures
    EXPECT_EQ(std::vector<std::string>{"keep.dat"}, home_files_starting("keep.dat"));

    // With room again the save goes through.
    pc_disk_free(HISC_FILE_SIZE);
    hisc_write();
    pc_disk_free(-1);
    hisc_read();
    EXPECT_EQ(999u, hisc_file.hisc_plays);
}

TEST(HiscFile, SwitchingToAMissingFileCarriesTheExtraTextsOver)
{
    pc_remove("sw_a.dat");
    pc_remove("sw_b.dat");
    open_mode("sw_a.dat", 5000, 1000, 100);
    snprintf((char *)hisc_entry(4) + HISC_EXTRA, HISC_EXTRA_SIZE, "kept");
    hisc_write();
    open_mode("sw_b.dat", 10000, 1000, 100);
    EXPECT_EQ(10000, hisc_score(0));
    EXPECT_EQ("kept", std::string((const char *)hisc_entry(4) + HISC_EXTRA));
}

// ------------------------------------------------------------ hall of fame

// Keys fed to the program while it blinks a cursor: one step per tick.
struct feed_step {
    int kind; // 0 key (set-1 code), 1 typed character, 2 key down only, 3 key up only
    int code;
};
std::deque<feed_step> feed;
std::vector<int> modes_fed; // the video mode at each step fed

int starved; // polls since the feed ran dry

// A wait the test did not plan for gets Esc now and then, which leaves
// every screen of the hall, so that it fails instead of hanging.
void feeder()
{
    if (feed.empty()) {
        if (++starved % 500 == 0) {
            ADD_FAILURE() << "the hall waited for a key the test did not give";
            pc_queue_key(0x01, true);
            pc_queue_key(0x01, false);
        }
        return;
    }
    starved = 0;
    feed_step s = feed.front();
    feed.pop_front();
    modes_fed.push_back(pc_getmode());
    if (s.kind == 1)
        pc_queue(EV_TEXT, s.code);
    if (s.kind == 0 || s.kind == 2)
        pc_queue_key((uint16_t)s.code, true);
    if (s.kind == 0 || s.kind == 3)
        pc_queue_key((uint16_t)s.code, false);
}

void ctrl(int code)
{
    feed.push_back({2, 0x1D});
    feed.push_back({0, code});
    feed.push_back({3, 0x1D});
}

void keys(std::initializer_list<int> codes)
{
    for (int c : codes)
        feed.push_back({0, c});
}

void text(const char *s)
{
    for (; *s; s++)
        feed.push_back({1, (unsigned char)*s});
}

enum { SC_ENTER = 0x1C, SC_ESCAPE = 0x01, SC_END = 0xE04F, SC_DN = 0xE050, SC_PGDN = 0xE051, SC_HOME = 0xE047 };

class Hall : public ::testing::Test {
  protected:
    void SetUp() override
    {
        pc_setmode(0x13);
        vdr_to_screen();
        feed.clear();
        pal_st.tick_idle_hook = feeder;
        hisc_hall_state.hisc_lastscore = 0;
        hisc_hall_state.hisc_lastwave = 1;
        hisc_hall_state.hisc_showtime = 0;
        hisc_hall_state.hisc_showid = 0;
        hisc_file.hisc_plays = 0; // a new file starts from the counter in memory
        starved = 0;
        pc_remove("hall.dat");
        open_mode("hall.dat", 5000, 1000, 100);
    }
    void TearDown() override
    {
        pal_st.tick_idle_hook = nullptr;
        EXPECT_TRUE(feed.empty()) << feed.size() << " keys were not read";
        EXPECT_EQ(0, hisc_hall_state.hisc_depth);
    }
};

TEST_F(Hall, ScrollingStopsAtTheLastPage)
{
    struct scroll_case {
        int16_t from;
        std::initializer_list<int> keys;
        int16_t to;
    };
    const scroll_case cases[] =
        {
            {0, {SC_END, SC_DN, SC_ESCAPE}, 82},  {70, {SC_PGDN, SC_ESCAPE}, 82},
            {5, {SC_DN, SC_DN, SC_ESCAPE}, 7},    {40, {SC_HOME, SC_ESCAPE}, 0},
            {10, {0xE049, 0xE048, SC_ESCAPE}, 0}, // PgUp stops at 0, Up then does nothing
        };
    for (const scroll_case &c : cases) {
        hisc_hall_state.hisc_top = c.from;
        keys(c.keys);
        hisc_hall(HISC_OP_SHOW);
        EXPECT_EQ(c.to, hisc_hall_state.hisc_top) << c.from;
    }
}

TEST_F(Hall, ScreenComesBackAfterTheHall)
{
    uint8_t *v = pc_vram();
    for (int i = 0; i < VGA_BYTES; i++)
        v[i] = (uint8_t)(i * 3);
    std::vector<uint8_t> before(v, v + VGA_BYTES);
    keys({SC_ESCAPE});
    hisc_hall(HISC_OP_SHOW);
    EXPECT_EQ(0, memcmp(before.data(), v, VGA_BYTES));
}

TEST_F(Hall, BlankScreenKeepsBrowsingUnseenUntilALeavingKey)
{
    uint8_t *v = pc_vram();
    for (int i = 0; i < VGA_BYTES; i++)
        v[i] = (uint8_t)(i * 5);
    std::vector<uint8_t> before(v, v + VGA_BYTES);
    modes_fed.clear();
    text("t");
    ctrl(0x14); // Ctrl-T: text mode, black
    text("w");  // toggles unseen
    keys({SC_ESCAPE, SC_ESCAPE});
    hisc_hall(HISC_OP_SHOW);
    // t, Ctrl down, T in graphics; Ctrl up, w, Esc in text mode; the last Esc back in graphics.
    EXPECT_EQ((std::vector<int>{0x13, 0x13, 0x13, 0x03, 0x03, 0x03, 0x13}), modes_fed);
    EXPECT_EQ(0x13, pc_getmode());
    EXPECT_EQ(1, hisc_hall_state.hisc_showtime);
    EXPECT_EQ(0, hisc_hall_state.hisc_showwave); // hisc_open turned it on, the W off
    EXPECT_EQ(0, memcmp(before.data(), v, VGA_BYTES));
    hisc_hall_state.hisc_showwave = 1;
}

TEST_F(Hall, IWithoutQmbLeavesLikeAnyKey)
{
    scoped_env env{{"QMB", nullptr}};
    text("it");
    keys({SC_ESCAPE});
    hisc_hall(HISC_OP_SHOW);
    EXPECT_EQ(0, hisc_hall_state.hisc_showid);
    EXPECT_EQ(0, hisc_hall_state.hisc_showtime); // the hall was gone before the T came
    feed.clear();
}

TEST_F(Hall, RankingGameTakesTheTypedNameAndWritesTheFile)
{
    scoped_env env{{"USER", "hopper"}, {"MAIL_NAME", nullptr}};
    uint32_t plays = hisc_file.hisc_plays;
    text("  Zed Q");
    keys({SC_ENTER});
    hisc_game_over(2500, 6); // between 3000 and 2000: place 4
    EXPECT_EQ(4, hisc_hall_state.hisc_rank);
    EXPECT_EQ(0, hisc_hall_state.hisc_top);
    hisc_read(); // what the file says
    EXPECT_EQ(plays + 1, hisc_file.hisc_plays);
    EXPECT_EQ(2500, hisc_score(3));
    EXPECT_EQ("Zed Q", name_of(3)); // leading blanks gone
    EXPECT_EQ(6, hisc_get16(hisc_entry(3) + HISC_WAVE));
    EXPECT_STREQ("hopper", (const char *)hisc_entry(3) + HISC_USERID);
    EXPECT_EQ(0, hisc_entry(3)[HISC_EXTRA]);
    EXPECT_EQ(0, hisc_entry(3)[HISC_RESERVED]);
    EXPECT_EQ(2000, hisc_score(4));
}

// Another game's save, made the next time the hall waits for a key.
const bytes *other_save;
void other_saves_then_feed()
{
    if (other_save)
        write_file("hall.dat", *other_save);
    other_save = nullptr;
    feeder();
}

TEST_F(Hall, GameSavedIntoWhatAnotherGameSavedMeanwhile)
{
    // Another game saves between this one's reading and its save: this
    // game's entry is ranked into the file as it is then and its game
    // added to that file's counter.  Each case: the score of this game,
    // and whether it still ranks in the other game's table.
    struct merge_case {
        int32_t score;
        bool ranks;
    };
    for (merge_case c : {merge_case{2500, true}, merge_case{150, false}}) {
        pc_remove("hall.dat");
        hisc_file.hisc_plays = 7;
        open_mode("hall.dat", 5000, 1000, 100); // the file with the counter at 7
        bytes mine = read_file("hall.dat");
        // The other game's file: every score 200, and 12 games.
        hisc_file.hisc_plays = 12;
        for (int i = 0; i < HISC_COUNT; i++) {
            hisc_put32(hisc_entry(i), 200);
            snprintf((char *)hisc_entry(i) + HISC_NAME, HISC_NAME_SIZE, "other%d", i);
        }
        hisc_write();
        bytes theirs = read_file("hall.dat");
        // The hall reads this game's file; the other game saves while the
        // name is typed.
        write_file("hall.dat", mine);
        other_save = &theirs;
        pal_st.tick_idle_hook = other_saves_then_feed;
        hisc_hall_state.hisc_lastscore = c.score;
        text("Late");
        keys({SC_ENTER});
        hisc_hall(HISC_OP_GAME);
        EXPECT_EQ(nullptr, other_save);
        hisc_read();
        EXPECT_EQ(13u, hisc_file.hisc_plays) << c.score;
        int found = -1;
        for (int i = 0; i < HISC_COUNT; i++)
            if (name_of(i) == "Late")
                found = i;
        if (c.ranks) {
            EXPECT_EQ(0, found) << c.score; // the other game's entries after it
            EXPECT_EQ("other0", name_of(1)) << c.score;
            EXPECT_EQ("other98", name_of(99)) << c.score;
        } else {
            EXPECT_EQ(-1, found) << c.score;
            EXPECT_EQ("other0", name_of(0)) << c.score;
            EXPECT_EQ("other99", name_of(99)) << c.score;
        }
    }
}

TEST_F(Hall, EqualToTheLastEntryDoesNotRankButCounts)
{
    uint32_t plays = hisc_file.hisc_plays;
    hisc_hall_state.hisc_lastscore = 100; // entry 99 holds 100
    hisc_hall(HISC_OP_GAME);              // no name asked: nothing is fed
    hisc_read();
    EXPECT_EQ(plays + 1, hisc_file.hisc_plays);
    for (int i = 0; i < HISC_COUNT; i++)
        ASSERT_EQ(0, hisc_entry(i)[HISC_NAME]) << i;
}

TEST_F(Hall, EscOrBlanksGiveADefaultNameNotOnTheFirstPage)
{
    // The first page already shows 18 of the default names.
    for (int i = 0; i < 18; i++)
        hisc_putstr(hisc_entry(i) + HISC_NAME, hisc_default_names[i * 2], HISC_NAME_SIZE);
    hisc_write();
    struct entry_case {
        const char *typed;
        int key;
    };
    const entry_case cases[] = {{"Typed then cancelled", SC_ESCAPE}, {"    ", SC_ENTER}};
    for (const entry_case &c : cases) {
        hisc_hall_state.hisc_lastscore = 4500;
        text(c.typed);
        keys({c.key});
        hisc_hall(HISC_OP_GAME);
        hisc_read();
        std::string got = name_of(1);
        bool listed = false, on_page = false;
        for (const char *n : hisc_default_names)
            listed = listed || got == n;
        for (int i = 0; i < 18; i++)
            on_page = on_page || got == hisc_default_names[i * 2];
        EXPECT_TRUE(listed) << c.typed << ": " << got;
        EXPECT_FALSE(on_page) << c.typed << ": " << got;
        // The next round starts from the same first page.
        memmove(hisc_entry(1), hisc_entry(2), (HISC_COUNT - 2) * HISC_SIZE);
        hisc_write();
    }
}

TEST_F(Hall, ListingsGoToThePrinter)
{
    // A negative score ranks last and prints unsigned; control bytes of a
    // name print as "?".
    hisc_put32(hisc_entry(0), 0xFFFFFFF0u);
    hisc_putstr(hisc_entry(0) + HISC_NAME, "Line\nBreak\x1B", HISC_NAME_SIZE);
    hisc_putstr(hisc_entry(0) + HISC_EXTRA, "more", HISC_EXTRA_SIZE);
    hisc_put32(hisc_entry(0) + HISC_TIME, 86400 * 366 + 3600 + 61); // 1971-01-02 01:01:01
    hisc_write();
    long start = (long)read_file("prn.out").size();
    hisc_hall(HISC_OP_PRINT);
    hisc_hall(HISC_OP_PRINT_EXTRA);
    fflush(pc_printer());
    bytes all = read_file("prn.out");
    std::string out(all.begin() + start, all.end());
    size_t extra = out.find("\x0F\x1B\x30[Extra] High score listing from file:  hall.dat\n\n");
    ASSERT_NE(std::string::npos, extra) << out;
    std::string plain = out.substr(0, extra), ext = out.substr(extra);
    EXPECT_EQ(0u, plain.find("High score listing from file:  hall.dat\n\nPrintout dated:  01/01/00\n"));
    EXPECT_NE(std::string::npos, plain.find("\n 1:     4000                                    1  01/01/00 - "));
    const std::string last =
        "\n100: 4294967280 " + std::string("Line?Break?").append(19, ' ') + "     1  01/02/71 - 01:01:01";
    EXPECT_NE(std::string::npos, plain.find(last + "\n\n")) << plain;
    EXPECT_NE(std::string::npos, ext.find(last + " more\n\n")) << ext;
    EXPECT_NE(std::string::npos, ext.find("Wave       Date/Time       Extra Information\n"));
    for (const std::string &s : {plain, ext})
        EXPECT_EQ(s.size() - 31, s.rfind("\n\n**** End Of High Score List.\n"));
}

} // namespace
