// LCR and RIX pictures: the layouts as the writers make them, rectangles
// at and past the picture's edges, and damaged row tables.
#include "art/rixfile.h"
#include "tests/unit/art_fixture.h"

#include <cstring>
#include <unistd.h>

namespace {

struct picture {
    uint16_t w, h;
    std::vector<uint8_t> pix, pal;
};

picture make_picture(uint16_t w, uint16_t h)
{
    picture p{w, h, {}, {}};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.pix.push_back((uint8_t)((x / 8 + y * 3) % 7 == 0 ? 200 + x % 50 : (x * y) % 13));
    for (int i = 0; i < 768; i++)
        p.pal.push_back((uint8_t)(i * 5 % 64));
    return p;
}

std::string path_of(const char *name)
{
    char buf[1024];
    return pc_path(name, 1, buf, sizeof buf);
}

TEST(Rixfile, LcrPictureReadsBackWhole)
{
    picture p = make_picture(320, 200);
    ASSERT_EQ(rixfile_write_lcr(path_of("rx1.lcr").c_str(), p.w, p.h, p.pix.data(), p.pal.data()), 0);
    std::string f = art_get_file("rx1.lcr");
    EXPECT_EQ(f.substr(0, 3), "LCR");
    // The 804-byte row table sits at 778, so the first row starts at 1582.
    EXPECT_EQ(art_u16(f.data(), 778) | art_u16(f.data(), 780) << 16, 1582);

    rixfile_open("rx1.lcr");
    uint8_t pal[768];
    rixfile_palette(pal);
    EXPECT_EQ(0, memcmp(pal, p.pal.data(), 768));
    std::vector<uint8_t> all(VGA_BYTES + 16, 0xEE);
    rixfile_getrect(0, 0, 320, 200, all.data());
    EXPECT_TRUE(std::equal(p.pix.begin(), p.pix.end(), all.begin()));
    EXPECT_EQ(all[VGA_BYTES], 0xEE);
    EXPECT_EQ(getpixel(8 * 3 + 5, 1), (int8_t)p.pix[320 + 29]); // signed for LCR
    rixfile_close();
    rixfile_close();
}

TEST(Rixfile, RectanglesPastTheEdgesReadZero)
{
    picture p = make_picture(40, 30);
    rixfile_write_lcr(path_of("rx2.lcr").c_str(), p.w, p.h, p.pix.data(), p.pal.data());
    rixfile_write_rix(path_of("rx2.rix").c_str(), p.w, p.h, p.pix.data(), p.pal.data());
    for (const char *name : {"rx2.lcr", "rx2.rix"}) {
        rixfile_open(name);
        // 10 x 6 at (35, 27): 5 columns and 3 rows inside.
        std::vector<uint8_t> r(4 + 60, 0xEE);
        rixfile_getshape(35, 27, 10, 6, r.data());
        EXPECT_EQ(art_u16(r.data(), 0), 10);
        EXPECT_EQ(art_u16(r.data(), 2), 6);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 10; x++) {
                uint8_t want = (y < 3 && x < 5) ? p.pix[(size_t)(27 + y) * 40 + 35 + x] : 0;
                if (std::string(name) == "rx2.rix" && y >= 3)
                    continue; // raw rows past the height: left to the file
                EXPECT_EQ(r[4 + y * 10 + x], want) << name << " " << x << "," << y;
            }
        rixfile_close();
    }
    // The raw layout is the pixels at 778, row by row.
    std::string f = art_get_file("rx2.rix");
    EXPECT_EQ(f.size(), 778u + 1200u);
    EXPECT_EQ((uint8_t)f[778 + 40 * 2 + 3], p.pix[83]);
    rixfile_open("rx2.rix");
    EXPECT_EQ(getpixel(3, 2), p.pix[83]);
    EXPECT_EQ(getpixel(0, 30), -1); // past the end of the file
    rixfile_close();
}

TEST(Rixfile, DamagedPicturesFailNamingTheFile)
{
    picture p = make_picture(16, 4);
    rixfile_write_lcr(path_of("rx3.lcr").c_str(), p.w, p.h, p.pix.data(), p.pal.data());
    std::string good = art_get_file("rx3.lcr");
    auto entry = [](std::string f, int i, int32_t v) {
        memcpy(&f[778 + 4 * (size_t)i], &v, 4);
        return f;
    };
    struct {
        std::string data;
        const char *clue;
    } cases[] = {
        {good.substr(0, 8), "rixfile: rx3.lcr: header cut short"},
        {good.substr(0, 790), "rixfile: rx3.lcr: row table cut short"},
        {entry(good, 0, 100), "rixfile: rx3.lcr: row table points outside the file"},
        {entry(good, 4, 1 << 30), "rixfile: rx3.lcr: row table points outside the file"},
        {entry(good, 2, 799), "rixfile: rx3.lcr: row table out of order"},
        {good.substr(0, good.size() - 1), "rixfile: rx3.lcr: row table points outside the file"},
    };
    for (auto &c : cases) {
        art_put_file("rx3.lcr", c.data);
        EXPECT_EQ(art_trapped([] { rixfile_open("rx3.lcr"); }), 105) << c.clue;
        EXPECT_STREQ(art_fail_st.art_fail_text, c.clue);
        rixfile_close();
    }
    // A damaged row unpacks short; the rest keeps what the buffer held.
    std::string f = good;
    int32_t row0;
    memcpy(&row0, &f[778], 4);
    f[(size_t)row0] = 0; // the first flag byte: all references now
    art_put_file("rx3.lcr", f);
    rixfile_open("rx3.lcr");
    std::vector<uint8_t> r(64);
    rixfile_getrect(0, 0, 16, 4, r.data());
    EXPECT_TRUE(std::equal(p.pix.begin() + 16, p.pix.end(), r.begin() + 16));
    rixfile_close();
}

TEST(RixfileDeath, MissingPictureEnds30)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            rixfile_open("w1_missing.lcr");
        },
        ::testing::ExitedWithCode(30), "file not found(.|\n)*clue:'rixfile: w1_missing.lcr'");
}

} // namespace
