// Shapes in memory: art lists, hot spots, trimming, plain shapes on the
// drawing target, recolouring.
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "platform/machine.h"
#include "platform/pc.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

SHAPE *new_shape(int w, int h, int hx, int hy)
{
    // Eight header bytes (hx, hy, w, h, two bytes each) before w * h pixels, all zeroed, so every
    // pixel starts as 0.
    SHAPE *s = (SHAPE *)pc_calloc((size_t)w * h + 8, 1);
    s->hx = (int16_t)hx;
    s->hy = (int16_t)hy;
    s->w = (uint16_t)w;
    s->h = (uint16_t)h;
    return s;
}

std::vector<uint8_t> plain_bytes(int w, int h, uint8_t base)
{
    // Four header bytes, w and h little-endian, then pixels base, base + 1, … wrapping at 256.
    std::vector<uint8_t> v(4 + w * h);
    v[0] = (uint8_t)w;
    v[1] = (uint8_t)(w >> 8);
    v[2] = (uint8_t)h;
    v[3] = (uint8_t)(h >> 8);
    for (int i = 0; i < w * h; i++)
        v[4 + i] = (uint8_t)(base + i);
    return v;
}

VGASHAP *as_plain(std::vector<uint8_t> &v)
{
    // The view lives only as long as v and its data.
    return reinterpret_cast<VGASHAP *>(v.data());
}

TEST(Shape, LayoutIsTheArchiveLayout)
{
    // hot spot (-2, 3), 2 x 1, pixels 7 8: the bytes as a loader writes them
    uint8_t bytes[10] = {0xFE, 0xFF, 3, 0, 2, 0, 1, 0, 7, 8};
    // Little-endian: FE FF reads as -2 in the int16 hot spot.
    const SHAPE *s = reinterpret_cast<const SHAPE *>(bytes);
    EXPECT_EQ(s->hx, -2);
    EXPECT_EQ(s->hy, 3);
    EXPECT_EQ(s->w, 2);
    EXPECT_EQ(s->h, 1);
    EXPECT_EQ(shape_pixels(s)[1], 8);
    // The plain view starts after hx and hy, so its w is 2 and its first pixel is 7.
    const VGASHAP *v = shape_plain(s);
    EXPECT_EQ(v->w, 2);
    EXPECT_EQ(vgashap_pixels(v)[0], 7);
    // 16 * 16 pixels plus the 4-byte header.
    EXPECT_EQ(vgashap_size(16, 16), 260);
}

TEST(Shape, ArtListGivesShapeZeroForMissingNumbers)
{
    artlist list = {};
    list.loaded = 1;
    list.count = 651;
    list.shapes = (SHAPE **)pc_calloc(651, sizeof(SHAPE *));
    list.shapes[0] = new_shape(1, 1, 0, 0);
    list.shapes[8] = new_shape(2, 2, 0, 0);
    EXPECT_EQ(artlist_shape(&list, 8), list.shapes[8]);
    // 7 has no shape, 651 is one past count, -1 is below zero: each gives shapes[0].
    EXPECT_EQ(artlist_shape(&list, 7), list.shapes[0]);
    EXPECT_EQ(artlist_shape(&list, 651), list.shapes[0]);
    EXPECT_EQ(artlist_shape(&list, -1), list.shapes[0]);
    EXPECT_EQ(artlist_shape(nullptr, 8), nullptr);

    artlist_free(&list);
    EXPECT_EQ(list.loaded, 0);
    EXPECT_EQ(list.shapes, nullptr);
    // count survives the free, but with shapes null every lookup gives null.
    EXPECT_EQ(list.count, 651);
    EXPECT_EQ(artlist_shape(&list, 8), nullptr); // nothing left to give
    artlist_free(&list);                         // a second free does nothing
}

TEST(Shape, HotSpots)
{
    SHAPE *s = new_shape(21, 10, 0, 0);
    // Integer halves: 21 / 2 = 10 and 10 / 2 = 5.
    shape_hotspot_center(s);
    EXPECT_EQ(s->hx, 10);
    EXPECT_EQ(s->hy, 5);
    shape_hotspot_set(s, -3, 40);
    EXPECT_EQ(s->hx, -3);
    EXPECT_EQ(s->hy, 40);
    pc_free(s);
}

TEST(Shape, AutotrimKeepsPixelsInPlace)
{
    // 5 x 4, hot spot (2, 2), pixels only at column 1 of rows 1 and 2
    SHAPE *s = new_shape(5, 4, 2, 2);
    shape_pixels(s)[1 * 5 + 1] = 11;
    shape_pixels(s)[2 * 5 + 1] = 12;
    vdr_init();
    vdr_clip_reset();
    vdr_clear(0);
    vdr_drawshape(50, 50, s);
    // A snapshot of the frame before trimming; drawing the trimmed shape at the same point must
    // give the same frame.
    std::vector<uint8_t> before(vdr.vdr_frame, vdr.vdr_frame + VDR_SIZE);

    s = shape_autotrim(s, 0, 1);
    EXPECT_EQ(s->w, 1);
    EXPECT_EQ(s->h, 2);
    // Trimming drops column 0 and row 0, so each hot spot coordinate falls by one: 2 becomes 1.
    EXPECT_EQ(s->hx, 1);
    EXPECT_EQ(s->hy, 1);
    EXPECT_EQ(shape_pixels(s)[0], 11);
    EXPECT_EQ(shape_pixels(s)[1], 12);
    vdr_clear(0);
    vdr_drawshape(50, 50, s);
    EXPECT_EQ(std::vector<uint8_t>(vdr.vdr_frame, vdr.vdr_frame + VDR_SIZE), before);
    pc_free(s);
    vdr_clear(0);
}

TEST(Shape, AutotrimWithKeyColourAndWithoutShrink)
{
    // key 5 around a 2 x 2 block of 0 and 6: 0 is an ordinary colour here
    SHAPE *s = new_shape(4, 4, 0, 0);
    memset(shape_pixels(s), 5, 16);
    shape_pixels(s)[1 * 4 + 1] = 0;
    shape_pixels(s)[2 * 4 + 2] = 6;
    // With key 5 the box is rows 1..2 and columns 1..2; hx 0 - 1 gives -1.
    SHAPE *t = shape_autotrim(s, 5, 0);
    // Shrink 0 rewrites the shape in place and returns the same pointer.
    EXPECT_EQ(t, s); // no shrink: the block stays
    EXPECT_EQ(t->w, 2);
    EXPECT_EQ(t->h, 2);
    EXPECT_EQ(t->hx, -1);
    // The cropped 2 x 2 in row order: 0 5 / 5 6.
    EXPECT_EQ((std::vector<uint8_t>(shape_pixels(t), shape_pixels(t) + 4)), (std::vector<uint8_t>{0, 5, 5, 6}));
    pc_free(t);
}

TEST(Shape, AutotrimOfAShapeThatIsAllKeyLeavesItWhole)
{
    SHAPE *s = new_shape(3, 2, 1, 1);
    // With no pixel other than the key there is nothing to crop, so size and hot spot stay.
    s = shape_autotrim(s, 0, 1);
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 2);
    EXPECT_EQ(s->hx, 1);
    pc_free(s);
}

TEST(Shape, Recolour)
{
    uint8_t table[256];
    colormap_identity(table);
    EXPECT_EQ(table[200], 200);
    table[3] = 99;
    SHAPE *s = new_shape(2, 1, 0, 0);
    shape_pixels(s)[0] = 3;
    shape_pixels(s)[1] = 4;
    shape_recolor(s, table);
    EXPECT_EQ(shape_pixels(s)[0], 99);
    EXPECT_EQ(shape_pixels(s)[1], 4);
    EXPECT_EQ(s->hx, 0); // the header is not recoloured
    // Null shapes are ignored by both recolour calls.
    shape_recolor(nullptr, table);
    vgashap_recolor(nullptr, table);
    pc_free(s);
}

TEST(Shape, TrimCopyDuplicate)
{
    std::vector<uint8_t> src = plain_bytes(10, 10, 0);
    std::vector<uint8_t> dst(4 + 36, 0xEE);
    // Source pixel values are row * 10 + column, so each kept byte shows where it came from: the
    // result covers rows 2..7 and columns 0..5.
    vgashap_trim(as_plain(src), as_plain(dst), -3, 2, 4, 2);
    EXPECT_EQ(as_plain(dst)->w, 6);
    EXPECT_EQ(as_plain(dst)->h, 6);
    EXPECT_EQ(dst[4], 20);      // row 2, column 0
    EXPECT_EQ(dst[4 + 6], 30);  // row 3
    EXPECT_EQ(dst[4 + 35], 75); // row 7, column 5

    VGASHAP *c = vgashap_copy(as_plain(src));
    EXPECT_EQ(memcmp(c, src.data(), src.size()), 0);
    VGASHAP *d = vgashap_duplicate(as_plain(src));
    // The duplicate has the source's 100 pixels' room, all zero, header included.
    EXPECT_EQ(d->w, 0);
    EXPECT_EQ(d->h, 0);
    EXPECT_EQ(vgashap_pixels(d)[99], 0);
    pc_free(c);
    pc_free(d);
}

TEST(ShapeDeath, TrimBelowOnePixelEndsAfterAKey)
{
    // stdout goes to stderr so the regex sees both messages; the queued 'x' lets the wait for a
    // key before exit 105 return.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            std::vector<uint8_t> src = plain_bytes(10, 10, 0);
            std::vector<uint8_t> dst(400);
            pc_queue(EV_TEXT, 'x');
            vgashap_trim(as_plain(src), as_plain(dst), 5, 0, 5, 0);
        },
        ::testing::ExitedWithCode(105), "generic err(.|\n)*vgashap_trim: shape trimmed below 1 pixel: 0/10");
}

TEST(ShapeDeath, CopyWithoutMemory)
{
    // The next allocation fails, so the copy exits with code 10 and its own name.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            std::vector<uint8_t> src = plain_bytes(2, 2, 0);
            pc_mem_fail_after(0);
            vgashap_copy(as_plain(src));
        },
        ::testing::ExitedWithCode(10), "vgashap_copy");
}

TEST(Shape, OverlayDropsWhatFallsOutside)
{
    std::vector<uint8_t> dst = plain_bytes(4, 2, 100);
    std::vector<uint8_t> src = plain_bytes(4, 1, 1);
    vgashap_pixels(as_plain(src))[3] = 0; // 1 2 3 0
    // At x = -2 the first two source pixels fall off the left; 3 lands on column 0, and the
    // source's 0 leaves 101 unchanged.
    vgashap_overlay(as_plain(dst), as_plain(src), -2, 0, nullptr);
    EXPECT_EQ((std::vector<uint8_t>(dst.begin() + 4, dst.begin() + 8)), (std::vector<uint8_t>{3, 101, 102, 103}));
    uint8_t table[256];
    colormap_identity(table);
    table[1] = 50;
    // Row 1 is 104..107; the table turns 1 into 50.
    vgashap_overlay(as_plain(dst), as_plain(src), 2, 1, table); // 1 and 2 land, 3 falls off the right
    EXPECT_EQ((std::vector<uint8_t>(dst.begin() + 8, dst.end())), (std::vector<uint8_t>{104, 105, 50, 2}));
    vgashap_overlay(as_plain(dst), as_plain(src), 0, 2, nullptr);  // wholly below
    vgashap_overlay(as_plain(dst), as_plain(src), 0, -1, nullptr); // wholly above
    // Overlays wholly outside change nothing.
    EXPECT_EQ(dst[4 + 4], 104);
}

class Plain : public ::testing::Test {
  protected:
    // 9 marks every pixel no call has written.
    std::vector<uint8_t> screen = std::vector<uint8_t>(VDR_SIZE, 9);
    vdr_surface saved{};
    void SetUp() override
    {
        // vdr is global, so the target is saved and put back for the next test.
        saved = vdr.vdr_target;
        vdr.vdr_target.pix = screen.data();
    }
    void TearDown() override
    {
        vdr.vdr_target = saved;
    }
    uint8_t at(int x, int y)
    {
        return screen[y * VGA_W + x];
    }
};

TEST_F(Plain, PutMaskedPunchGet)
{
    std::vector<uint8_t> v = plain_bytes(2, 2, 0); // 0 1 / 2 3
    vgashap_put(10, 10, as_plain(v));
    EXPECT_EQ((std::vector<int>{at(10, 10), at(11, 10), at(10, 11), at(11, 11)}), (std::vector<int>{0, 1, 2, 3}));
    // put copies every pixel, 0 included; put_masked skips 0, so (20, 10) keeps 9.
    vgashap_put_masked(20, 10, as_plain(v));
    EXPECT_EQ(at(20, 10), 9);
    EXPECT_EQ(at(21, 10), 1);
    // punch writes 0 where the source is not 0 and leaves the rest: 9 then 0.
    vgashap_punch(30, 10, as_plain(v));
    EXPECT_EQ((std::vector<int>{at(30, 10), at(31, 10)}), (std::vector<int>{9, 0}));
    std::vector<uint8_t> got(4 + 4);
    vgashap_get(10, 10, 2, 2, as_plain(got));
    EXPECT_EQ(got, v);
    vgashap_put(0, 0, nullptr);
}

TEST_F(Plain, PixelsPastTheTargetAreDropped)
{
    std::vector<uint8_t> v = plain_bytes(4, 4, 1);
    std::vector<uint8_t> guard_before(64, 0xAB), guard_after(64, 0xAB);
    // Only the top-left 2 x 2 lands: values 1, 2, 5, 6. At (-2, -2) only the bottom-right 2 x 2
    // lands: 11, 12, 15, 16.
    vgashap_put(318, 198, as_plain(v)); // 2 x 2 visible
    vgashap_put(-2, -2, as_plain(v));   // 2 x 2 visible
    vgashap_put_masked(-100, 50, as_plain(v));
    vgashap_punch(400, 50, as_plain(v));
    EXPECT_EQ(at(318, 198), 1);
    EXPECT_EQ(at(319, 199), 6);
    EXPECT_EQ(at(0, 0), 11);
    EXPECT_EQ(at(1, 1), 16);
    int changed = 0;
    for (uint8_t p : screen)
        changed += p != 9;
    // Eight pixels from the two corners; the calls wholly off the target change none.
    EXPECT_EQ(changed, 8);
    std::vector<uint8_t> got(4 + 16);
    // Pixels past the target's edge read as 0.
    vgashap_get(318, 198, 4, 4, as_plain(got)); // outside reads 0
    EXPECT_EQ(got[4], 1);
    EXPECT_EQ(got[4 + 2], 0);
}

} // namespace
