// Shape archives: named loads, whole archives in handles, and the failure
// messages for damaged files.
#include "art/getshap.h"
#include "art/loadat.h"
#include "gfx/shape.h"
#include "platform/machine.h"
#include "tests/unit/art_fixture.h"

#include <initializer_list>
#include <unistd.h>
#include <utility>

namespace {

class Getshap : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The archive written with 1 comes back as SHAPE with a hot spot (10,5 for the 21 x 10 car
        // below), and the one written with 0 comes back as VGASHAP with only its size; the 0 x 0
        // "empty" entry is the third, index 2.
        art_write("gs_hot", {art_make("Car@3", 21, 10, 1), art_make("log", 40, 8, 2)}, 1);
        art_write("gs_plain", {art_make("a_65", 8, 8, 3), art_make("Wide", 300, 200, 4), art_make("empty", 0, 0, 0)},
                  0);
    }
    void TearDown() override
    {
        // Frees every slot, used or not, so each test starts with slot 0 free; freeing a free slot
        // does nothing, as the handles test shows.
        for (int h = 0; h < GSC_HANDLES; h++)
            getshap(GSC_FREE, h);
    }
};

TEST_F(Getshap, LoadsByNameIgnoringCaseWithOrWithoutHotSpot)
{
    // Names match whatever their case.
    for (const char *name : {"car@3", "CAR@3", "Car@3"}) {
        void *p = nullptr;
        getshap(GSC_GETSHAP, &p, "gs_hot", name);
        ASSERT_NE(p, nullptr);
        SHAPE *s = (SHAPE *)p;
        EXPECT_EQ(s->hx, 10);
        EXPECT_EQ(s->hy, 5);
        EXPECT_EQ(s->w, 21);
        EXPECT_EQ(s->h, 10);
        // The pixels follow from the seed given to art_make as (seed + i) % 251 + 1, so seed 1
        // gives 2 at pixel 0.
        EXPECT_EQ(shape_pixels(s)[0], 2);
        getshap(GSC_FREESHAP, p);
    }
    void *p = nullptr;
    getshap(GSC_GETSHAP, &p, "gs_plain", "a_65");
    VGASHAP *v = (VGASHAP *)p;
    EXPECT_EQ(v->w, 8);
    EXPECT_EQ(v->h, 8);
    EXPECT_EQ(vgashap_pixels(v)[63], (3 + 63) % 251 + 1);
    getshap(GSC_FREESHAP, p);
    // A null shape is accepted by GSC_FREESHAP.
    getshap(GSC_FREESHAP, nullptr);
    getshap(7005); // unused codes return at once
}

TEST_F(Getshap, GetshapListStopsAtTheEmptyName)
{
    void *a = nullptr, *b = nullptr, *c = nullptr;
    // The list ends at the empty name, so the fourth entry is never read and c stays null.
    getshap_req list[] = {{"log", &a}, {"car@3", &b}, {"", &c}, {"log", &c}};
    getshap_list("gs_hot", list);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    getshap(GSC_FREESHAP, a);
    getshap(GSC_FREESHAP, b);
}

TEST_F(Getshap, HandlesPackWholeArchivesAndUnpackOnRequest)
{
    int16_t h = 0;
    getshap(GSC_LOAD, "gs_plain", &h);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(getshap_count(h), 3);
    std::vector<uint8_t> dst(300 * 200 + 4);
    // 300 x 200 needs 60004 bytes but the limit given is 32767; the vector starts zeroed, so
    // dst[32767] still 0 shows nothing was written at or past the limit.
    getshap(GSC_DECOMP_NAME, (int)h, "WIDE", dst.data(), 32767);
    // The destination is cut at its 16-bit size, never overrun.
    EXPECT_EQ(art_u16(dst.data(), 0), 300);
    EXPECT_EQ(art_u16(dst.data(), 2), 200);
    EXPECT_EQ(dst[4 + 100], (4 + 100) % 251 + 1);
    EXPECT_EQ(dst[32767], 0);
    // Index 0 is a_65: 68 is its 4-byte header plus 8 x 8 pixels.
    getshap(GSC_DECOMP_INDEX, (int)h, 0, dst.data(), 68);
    EXPECT_EQ(art_u16(dst.data(), 0), 8);
    EXPECT_EQ(dst[4 + 63], (3 + 63) % 251 + 1);
    // A 0 x 0 shape: the packed form is longer than the shape, and fits.
    getshap(GSC_DECOMP_INDEX, (int)h, 2, dst.data(), 4);
    EXPECT_EQ(art_u16(dst.data(), 0), 0);

    int16_t h2 = 0;
    getshap(GSC_LOAD, "gs_hot", &h2);
    // Slot 0 is held, so the next load takes 1.
    EXPECT_EQ(h2, 1);
    getshap(GSC_FREE, (int)h);
    getshap(GSC_FREE, (int)h); // already free: nothing
    EXPECT_EQ(getshap_count(h), 0);
    int16_t h3 = 0;
    getshap(GSC_LOAD, "gs_plain", &h3);
    // Slot 1 is still held, yet the reload takes 0 again.
    EXPECT_EQ(h3, 0); // the lowest free slot
}

TEST_F(Getshap, EveryPackedSizeFitsItsWorkBuffer)
{
    // W * H of 0 and 5 are where n + n / 5 falls short of the all-literal
    // stream; noise shapes of every small size must pack and unpack.
    std::vector<art_shape> shapes;
    for (int n = 0; n < 40; n++) {
        // Height 1 for every n but 0, so W * H is n: 0 x 0, then 1 x 1 up to 39 x 1.
        art_shape s = art_make("n" + std::to_string(n), (uint16_t)n, n ? 1 : 0, n * 37);
        for (size_t i = 0; i < s.pix.size(); i++)
            s.pix[i] = (uint8_t)(i * 97 + n * 13 + (i * i) % 7);
        shapes.push_back(s);
    }
    art_write("gs_small", shapes, 0);
    int16_t h = 0;
    getshap(GSC_LOAD, "gs_small", &h);
    for (int n = 0; n < 40; n++) {
        // The limit is exactly header plus pixels, with no slack for the unpacking.
        std::vector<uint8_t> dst((size_t)n + 4, 0xEE);
        getshap(GSC_DECOMP_INDEX, (int)h, n, dst.data(), n + 4);
        EXPECT_EQ(art_u16(dst.data(), 0), n);
        EXPECT_TRUE(std::equal(shapes[n].pix.begin(), shapes[n].pix.end(), dst.begin() + 4)) << n;
    }
}

TEST_F(Getshap, ElevenLoadsRunOutOfHandles)
{
    // Loads fill the slots in order from 0; the one after the last slot traps.
    for (int i = 0; i < GSC_HANDLES; i++) {
        int16_t h = 0;
        getshap(GSC_LOAD, "gs_hot", &h);
        EXPECT_EQ(h, i);
    }
    int16_t h = 0;
    // art_trapped returns the code the failure ended with, 105 here.
    EXPECT_EQ(art_trapped([&] { getshap(GSC_LOAD, "gs_hot", &h); }), 105);
    EXPECT_STREQ(art_fail_st.art_fail_text, "GSC_LOAD: out of handles");
}

// Damaged archives: each ends in the library's message, never in a read
// past a buffer.
TEST_F(Getshap, DamagedArchivesFailWithTheirMessage)
{
    // Unchanged copies of the good archive; each case writes its own index and data under the name
    // gs_bad.
    std::string gso = art_get_file("gs_hot.gso"), gsk = art_get_file("gs_hot.gsk");
    auto with = [&](const std::string &index, const std::string &data) {
        art_put_file("gs_bad.gsk", index);
        art_put_file("gs_bad.gso", data);
    };
    // Loads and frees one named shape, returning what art_trapped reports.
    auto load = [](const char *name) {
        return art_trapped([&] {
            void *p = nullptr;
            getshap(GSC_GETSHAP, &p, "gs_bad", name);
            getshap(GSC_FREESHAP, p);
        });
    };
    // The record of car@3 is at 10: hot spot, W, H at 10..17, its 210
    // pixels at 18, its check word at 228.
    auto patch = [&](std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
        // Patches a copy, so every case starts from the good bytes.
        std::string d = gso;
        for (auto &b : bytes)
            d[b.first] = (char)b.second;
        return d;
    };
    struct {
        std::string index, data, name, message;
    } cases[] = {
        {"car@3:10", gso, "car@3", "getshap: can't find 'car@3' in file 'gs_bad.gsk'"},
        {"car@3:10\n", patch({{2, 99}}), "car@3", "getshap: bad version. file 'gs_bad.gso' is v99. need v100!"},
        {"car@3:10\n", patch({{6, 7}}), "car@3", "getshap: unkn comp_scheme = 7"},
        {"car@3:10\n", patch({{0, 40}}), "car@3", "getshap: header of file 'gs_bad.gso' is 40 bytes, at most 32"},
        {"car@3:10\n", gso.substr(0, 18 + 100), "car@3", "getshap: size not zero: 110"},
        {"car@3:10\n", gso.substr(0, 229), "car@3", "getshap: shape 'car@3' of file 'gs_bad.gso' is cut short"},
        {"car@3:99999\n", gso, "car@3", "getshap: shape 'car@3' of file 'gs_bad.gso' is cut short"},
        {"car@3:-4\n", gso, "car@3", "getshap: offset -4 of shape 'car@3' is outside file 'gs_bad.gso'"},
        {"big:10\n", patch({{14, 0xFF}, {15, 0x7F}, {16, 0xFF}, {17, 0x7F}}), "big",
         "getshap: shape 'big' of file 'gs_bad.gso' is 32767x32767, more than one block"},
        {"car@3:10\n", patch({{228, (uint8_t)(gso[228] + 1)}}), "car@3", "getshap: crc mismatch: s/b: "},
    };
    (void)gsk;
    // Only a prefix of each message is compared, since the check-word message goes on with values
    // not fixed here.
    for (auto &c : cases) {
        with(c.index, c.data);
        EXPECT_EQ(load(c.name.c_str()), 105) << c.message;
        EXPECT_EQ(std::string(art_fail_st.art_fail_text).substr(0, c.message.size()), c.message);
    }
    // The archive with version 99 still loads whole into a handle.
    with("car@3:10\n", patch({{2, 99}}));
    int16_t h = 0;
    // -1 from art_trapped means nothing failed: a whole-archive load does not reject the version
    // that GSC_GETSHAP refuses.
    EXPECT_EQ(art_trapped([&] { getshap(GSC_LOAD, "gs_bad", &h); }), -1);
    // A name missing from the handle traps with the same code 105.
    EXPECT_EQ(art_trapped([&] { getshap(GSC_DECOMP_NAME, (int)h, "nope", nullptr, 0); }), 105);
    EXPECT_STREQ(art_fail_st.art_fail_text, "entry nope not found in handle 0");
}

TEST_F(Getshap, CheckWordIsIgnoredByTheNumberedLoader)
{
    std::string gso = art_get_file("gs_hot.gso");
    gso[228] = (char)(gso[228] + 1); // the check word of @3
    art_put_file("gs_crc.gsk", art_get_file("gs_hot.gsk"));
    art_put_file("gs_crc.gso", gso);
    loadat("gs_crc");
    SHAPE *s = nullptr;
    // The numbered load finds car@3 by its number and returns it despite the altered check word.
    loadat_loadnum(3, &s);
    EXPECT_EQ(s->w, 21);
    pc_free(s);
    loadat_close();
}

TEST(GetshapDeath, FailurePrintsWaitsForAKeyAndEnds105)
{
    // The body runs in a child process; dup2 sends standard output to the error stream that
    // EXPECT_EXIT matches against, and the queued 'x' answers the wait for a key before the exit
    // with 105.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            pc_queue(EV_TEXT, 'x');
            void *p = nullptr;
            getshap(GSC_GETSHAP, &p, "gs_missing", "x");
        },
        ::testing::ExitedWithCode(105), "getshap: can't open file 'gs_missing.gsk'(.|\n)*generic err");
}

} // namespace
