// Numbered shapes and art lists: the index rules, the failures with their
// clues, and the start-up load of "zep" with hot spots and trimming.
#include "art/loadat.h"
#include "gfx/shape.h"
#include "services/ab.h"
#include "tests/unit/art_fixture.h"

#include <unistd.h>

namespace {

// A data file with one 21 x 10 hot-spot record at offset 10 and one 3 x 2
// record after it, and an index made of the given text.
void numbered(const char *stem, const std::string &index)
{
    std::string s = stem;
    art_write(stem, {art_make("a", 21, 10, 1), art_make("b", 3, 2, 5)}, 1);
    art_put_file((s + ".gsk").c_str(), index);
}

int16_t defined_count(int16_t upto)
{
    int16_t n = 0;
    for (int16_t i = 0; i < upto; i++)
        n = (int16_t)(n + loadat_defined(i));
    return n;
}

TEST(Loadat, NumbersComeFromTheTextAfterTheAt)
{
    // Highest number 650: 651 slots; lines without "@" are ignored even
    // without a colon; the last line counts without its line end; the
    // part before the "@" is not looked at.
    numbered("la1", "car@3:10\nno colon here\n\n@650:10\r\nx@7:230");
    loadat("la1.xyz");
    EXPECT_EQ(loadat_count(), 651);
    EXPECT_EQ(defined_count(651), 3);
    EXPECT_TRUE(loadat_defined(7));
    EXPECT_FALSE(loadat_defined(4));
    EXPECT_FALSE(loadat_defined(-1));
    EXPECT_FALSE(loadat_defined(651));
    SHAPE *s = nullptr;
    loadat_loadnum(7, &s);
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 2);
    EXPECT_EQ(s->hx, 1); // as stored
    pc_free(s);
    loadat_close();
    EXPECT_EQ(loadat_count(), 0);
    loadat_close(); // harmless twice
}

TEST(Loadat, ArtListSlotsHoldShapesByNumberCentred)
{
    numbered("la2", "zep@0:230\nzep@5:10\n");
    artlist list = {};
    artlist_load("la2", &list);
    EXPECT_TRUE(list.loaded);
    EXPECT_TRUE(list.has_hotspot);
    ASSERT_EQ(list.count, 6);
    EXPECT_EQ(list.shapes[1], nullptr);
    SHAPE *s = list.shapes[5];
    EXPECT_EQ(s->w, 21);
    EXPECT_EQ(s->hx, 10);
    EXPECT_EQ(s->hy, 5);
    EXPECT_EQ(artlist_shape(&list, 3), list.shapes[0]);
    EXPECT_EQ(artlist_shape(&list, 6), list.shapes[0]);
    EXPECT_EQ(loadat_count(), 0); // the loader is closed again
    EXPECT_EQ(art_trapped([&] { artlist_load("la2", &list); }), 105);
    EXPECT_STREQ(art_fail_st.art_fail_text, "artlist already loaded");
    artlist_free(&list);
}

TEST(Loadat, BadIndexesFailWithTheirClues)
{
    struct {
        std::string index;
        int code;
        const char *clue;
    } cases[] = {
        {"car@3:10\ncar@3:10\n", 105, "duplicate @-number:  3"},
        {"x@7\n", 105, "ill-formed GSK file: missing colon"},
        {"car:10\nlog:248\n", 105, "loadat: opened file without @-numbered shapes"},
        {"", 105, "loadat: opened file without @-numbered shapes"},
        {"car@-2:10\n", 105, "loadat: @-number -2 out of range in la3.gsk"},
        {"car@40000:10\n", 105, "loadat: @-number -25536 out of range in la3.gsk"},
        {"car@32767:10\n", 105, "loadat: @-number 32767 out of range in la3.gsk"},
        {"car@3:0\n", 105, "loadat: offset 0 of @-number 3 in la3.gsk"},
    };
    for (auto &c : cases) {
        numbered("la3", c.index);
        EXPECT_EQ(art_trapped([] { loadat("la3"); }), c.code) << c.index;
        EXPECT_STREQ(art_fail_st.art_fail_text, c.clue) << c.index;
        loadat_close();
    }
}

TEST(Loadat, DamagedRecordsFailWithTheirClues)
{
    numbered("la4", "a@1:10\nb@2:230\nc@3:9000\nd@4:232\n");
    std::string gso = art_get_file("la4.gso");
    gso[236] = (char)0xFF, gso[237] = (char)0x7F; // d@4 overlaps b: a huge W
    art_put_file("la4.gso", gso);
    loadat("la4");
    SHAPE *s = nullptr;
    EXPECT_EQ(art_trapped([&] { loadat_loadnum(3, &s); }), 105);
    EXPECT_STREQ(art_fail_st.art_fail_text, "loadat_loadnum: @-number 3 cut short in la4.gso");
    loadat("la4");
    EXPECT_EQ(art_trapped([&] { loadat_loadnum(5, &s); }), 105);
    EXPECT_STREQ(art_fail_st.art_fail_text, "loadat_loadnum: undef @-number: 5");
    loadat("la4");
    EXPECT_EQ(art_trapped([&] { loadat_loadnum(4, &s); }), 105);
    EXPECT_EQ(std::string(art_fail_st.art_fail_text).find("more than one block") != std::string::npos, true)
        << art_fail_st.art_fail_text;
    loadat_close();
    EXPECT_EQ(art_trapped([&] { loadat_loadnum(1, &s); }), 105);
    EXPECT_STREQ(art_fail_st.art_fail_text, "loadat_loadnum: open not called first");

    // A header longer than the 32 bytes kept.
    gso[0] = 33;
    art_put_file("la4.gso", gso);
    EXPECT_EQ(art_trapped([] { loadat("la4"); }), 105);
    EXPECT_STREQ(art_fail_st.art_fail_text, "loadat: bad header in la4.gso");
    loadat_close();
}

TEST(LoadatDeath, MissingFilesEnd30NamingTheFile)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            loadat("la_none");
        },
        ::testing::ExitedWithCode(30), "file not found(.|\n)*clue:'la_none.gso'");
    numbered("la5", "a@1:10\n");
    pc_remove("la5.gsk");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            loadat("la5");
        },
        ::testing::ExitedWithCode(30), "clue:'la5.gsk'");
}

// The start-up load: "zep" from the home, hot spots centred (the pointers
// at their corner), transparent borders trimmed with the hot spot moved.
TEST(Loadat, ArtInitonceCentresAndTrims)
{
    art_shape framed = art_make("zep@2", 9, 7, 0);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 9; x++)
            framed.pix[(size_t)y * 9 + x] = (x >= 2 && x < 8 && y >= 1 && y < 6) ? 7 : 0;
    art_shape pointer = art_make("zep@11", 5, 5, 0);
    pointer.pix.assign(25, 0);
    pointer.pix[6] = 3; // (1, 1)
    art_write("zep", {art_make("zep@0", 4, 4, 1), framed, pointer}, 1);

    artlist saved = gbl_art;
    gbl_art = {};
    art_initonce();
    ASSERT_EQ(gbl_art.count, 12);
    SHAPE *s = gbl_art.shapes[2];
    EXPECT_EQ(s->w, 6);
    EXPECT_EQ(s->h, 5);
    EXPECT_EQ(s->hx, 4 - 2); // centre 4, 2 columns trimmed
    EXPECT_EQ(s->hy, 3 - 1);
    SHAPE *p = gbl_art.shapes[11];
    EXPECT_EQ(p->w, 1);
    EXPECT_EQ(p->hx, -1); // the corner (0, 0) stays where it was
    EXPECT_EQ(p->hy, -1);
    artlist_free(&gbl_art);
    gbl_art = saved;
    pc_remove("zep.gsk");
    pc_remove("zep.gso");
}

TEST(LoadatDeath, ArtWithoutHotSpotsIsRefused)
{
    art_write("zep", {art_make("zep@0", 4, 4, 1)}, 0);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            gbl_art = {};
            art_initonce();
        },
        ::testing::ExitedWithCode(105), "art_initonce: zep.gso has no hot spots");
    pc_remove("zep.gsk");
    pc_remove("zep.gso");
}

} // namespace
