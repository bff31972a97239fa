// The off-screen frame: clipped blits, dirty tiles, lines, the clip
// rectangle, the background picture and the collision tests.
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "platform/pc.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A shape block built the way the loaders build them.
struct shape_buf {
    // Eight header bytes followed by w * h pixel bytes, as make_shape lays them out. The vector
    // owns the storage, so any pointer from s() dies with it.
    std::vector<uint8_t> bytes;
    // Views the start of the bytes as a SHAPE; only meaningful once bytes has been sized to hold
    // the header.
    SHAPE *s()
    {
        return reinterpret_cast<SHAPE *>(bytes.data());
    }
    // A writable reference into the row-major pixels at y * w + x, so a test can punch a hole,
    // e.g. px(1, 0) = 0. In a 16 x 16 shape, (15, 15) is pixel 255.
    uint8_t &px(int x, int y)
    {
        return shape_pixels(s())[y * s()->w + x];
    }
};

// Every pixel distinct and non-zero: value 1 + (y * w + x) % 250.
shape_buf make_shape(int w, int h, int hx, int hy)
{
    shape_buf b;
    // The four 16-bit header fields below take the first 8 bytes; the pixels start zeroed.
    b.bytes.assign(8 + w * h, 0);
    SHAPE *s = b.s();
    s->hx = (int16_t)hx;
    s->hy = (int16_t)hy;
    s->w = (uint16_t)w;
    s->h = (uint16_t)h;
    // 1 + i % 250 is never 0, so no pixel is transparent and count_nonzero sees each one. Values
    // repeat every 250 pixels, so a 16 x 16 shape has 1 again at pixel 250.
    for (int i = 0; i < w * h; i++)
        shape_pixels(s)[i] = (uint8_t)(1 + i % 250);
    return b;
}

// Turns the flat dirty map into (column, row) pairs, with i = row * VDR_TILES_X + column. The
// expectations below assume tiles 16 pixels wide and 8 high.
std::set<std::pair<int, int>> dirty_tiles()
{
    std::set<std::pair<int, int>> t;
    for (int i = 0; i < VDR_TILES; i++)
        if (vdr.vdr_dirty[i])
            t.insert({i % VDR_TILES_X, i / VDR_TILES_X});
    return t;
}

int count_nonzero(const uint8_t *p, int n)
{
    int c = 0;
    for (int i = 0; i < n; i++)
        c += p[i] != 0;
    return c;
}

// Each test starts from a cleared frame with no picture, the full clip and an empty dirty map.
class Vdr : public ::testing::Test {
  protected:
    // The memset comes last because vdr_clear marks every tile dirty. Tests also call SetUp
    // between cases to reset the shared vdr state.
    void SetUp() override
    {
        vdr_init();
        vdr_background_free();
        vdr_clip_reset();
        vdr_clear(0);
        memset(vdr.vdr_dirty, 0, VDR_TILES);
    }
    // Leaves no picture, the full clip and a blank frame, and aims drawing back at the screen for
    // whatever runs next.
    void TearDown() override
    {
        vdr_background_free();
        vdr_clip_reset();
        vdr_clear(0);
        vdr_to_screen();
    }
    // Reads the frame directly, whatever vdr_target points at.
    static uint8_t at(int x, int y)
    {
        return vdr.vdr_frame[y * VGA_W + x];
    }
};

TEST_F(Vdr, ShapeInsideCoversItsRectangleAndMarksItsTiles)
{
    // A hot spot of (8, 8) at (8, 8) puts the top-left at (0, 0). That covers x 0..15 and y 0..15,
    // 256 pixels, and tile rows 0 and 1 of column 0.
    shape_buf b = make_shape(16, 16, 8, 8);
    vdr_drawshape(8, 8, b.s());
    EXPECT_EQ(count_nonzero(vdr.vdr_frame, VDR_SIZE), 256);
    EXPECT_EQ(at(0, 0), b.px(0, 0));
    EXPECT_EQ(at(15, 15), b.px(15, 15));
    EXPECT_EQ(at(16, 0), 0);
    EXPECT_EQ(dirty_tiles(), (std::set<std::pair<int, int>>{{0, 0}, {0, 1}}));
}

TEST_F(Vdr, ShapeClippedAtTopLeftReadsFromTheRightSourcePixel)
{
    shape_buf b = make_shape(16, 16, 8, 8);
    // The top-left lands at (-8, -8), so only the lower-right 8 x 8 quarter shows. Frame pixel (0,
    // 0) must take source pixel (8, 8).
    vdr_drawshape(0, 0, b.s());
    EXPECT_EQ(count_nonzero(vdr.vdr_frame, VDR_SIZE), 64);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(at(x, y), b.px(x + 8, y + 8)) << x << "," << y;
    EXPECT_EQ(dirty_tiles(), (std::set<std::pair<int, int>>{{0, 0}}));
}

TEST_F(Vdr, ShapeClippedAtEveryEdge)
{
    struct edge {
        int x, y;           // hot-spot position of a 10 x 6 shape, hot spot (0, 0)
        int vis_x0, vis_y0; // first visible frame pixel
        int vis_w, vis_h;   // visible part
    };
    // Worked example: the left case spans columns -4..5, so columns 0..5 show, 6 wide. The
    // top-left corner case spans -9..0 by -5..0, leaving only (0, 0), which takes source pixel (9,
    // 5).
    const edge cases[] = {
        {-4, 50, 0, 50, 6, 6},       // left
        {316, 50, 316, 50, 4, 6},    // right
        {100, -3, 100, 0, 10, 3},    // top
        {100, 197, 100, 197, 10, 3}, // bottom
        {-9, -5, 0, 0, 1, 1},        // top-left corner, one pixel
        {319, 199, 319, 199, 1, 1},  // bottom-right corner, one pixel
    };
    for (const edge &c : cases) {
        // A fresh frame each case, so the pixel count covers this shape alone.
        SetUp();
        shape_buf b = make_shape(10, 6, 0, 0);
        vdr_drawshape((int16_t)c.x, (int16_t)c.y, b.s());
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        EXPECT_EQ(count_nonzero(vdr.vdr_frame, VDR_SIZE), c.vis_w * c.vis_h);
        // With the hot spot at (0, 0), the shape's top-left is (c.x, c.y), so this is the source
        // pixel under the first visible frame pixel.
        int sx = c.vis_x0 - c.x, sy = c.vis_y0 - c.y;
        EXPECT_EQ(at(c.vis_x0, c.vis_y0), b.px(sx, sy));
        EXPECT_EQ(at(c.vis_x0 + c.vis_w - 1, c.vis_y0 + c.vis_h - 1), b.px(sx + c.vis_w - 1, sy + c.vis_h - 1));
    }
}

TEST_F(Vdr, ShapeWhollyOutsideDrawsAndMarksNothing)
{
    shape_buf b = make_shape(16, 16, 0, 0);
    // Includes the int16 extremes, where adding the shape's width or height to the position leaves
    // the 16-bit range.
    const std::pair<int, int> places[] = {{320, 0}, {0, 200}, {-16, 0}, {0, -16}, {-32768, -32768}, {32767, 32767}};
    for (auto [x, y] : places) {
        vdr_drawshape((int16_t)x, (int16_t)y, b.s());
        vdr_erase_shape((int16_t)x, (int16_t)y, b.s());
    }
    // Hot spots far from the shape must not wrap the edges round either.
    shape_buf far = make_shape(4, 4, -20000, 20000);
    // The top-left is position minus hot spot, (40000, -40000), which is outside int16. It must
    // still count as off-frame.
    vdr_drawshape(20000, -20000, far.s());
    EXPECT_EQ(count_nonzero(vdr.vdr_frame, VDR_SIZE), 0);
    EXPECT_TRUE(dirty_tiles().empty());
    // A null shape is accepted and draws nothing.
    vdr_drawshape(0, 0, nullptr);
    EXPECT_TRUE(dirty_tiles().empty());
}

TEST_F(Vdr, ClipRectangleBoundsEveryBlit)
{
    // The bounds are inclusive: column 199 and row 149 stay drawable, as the line check at x 199
    // shows.
    vdr_clip_set(100, 50, 199, 149);
    shape_buf b = make_shape(16, 16, 8, 8);
    // The top-left lands at (92, 52), so the clip drops the first 8 columns and (100, 60) shows
    // source pixel (8, 8).
    vdr_drawshape(100, 60, b.s());
    // The top-left lands at (191, 141), so only a 9 x 9 corner lies inside the clip.
    vdr_putshape(199, 149, b.s());
    vdr_line(0, 100, 319, 100, 7);
    for (int y = 0; y < VGA_H; y++)
        for (int x = 0; x < VGA_W; x++)
            if (x < 100 || x > 199 || y < 50 || y > 149) {
                ASSERT_EQ(at(x, y), 0) << x << "," << y;
            }
    EXPECT_EQ(at(100, 60), b.px(8, 8));
    EXPECT_EQ(at(100, 100), 7);
    EXPECT_EQ(at(199, 100), 7);
}

TEST_F(Vdr, BlitVariants)
{
    shape_buf b = make_shape(3, 1, 0, 0);
    b.px(1, 0) = 0; // a transparent hole in the middle
    // A non-zero frame tells transparent pixels (left at 9) apart from written zeros.
    memset(vdr.vdr_frame, 9, VDR_SIZE);

    vdr_drawshape(0, 0, b.s());
    EXPECT_EQ((std::vector<int>{at(0, 0), at(1, 0), at(2, 0)}), (std::vector<int>{b.px(0, 0), 9, b.px(2, 0)}));
    vdr_putshape(0, 1, b.s());
    EXPECT_EQ((std::vector<int>{at(0, 1), at(1, 1), at(2, 1)}), (std::vector<int>{b.px(0, 0), 0, b.px(2, 0)}));
    vdr_putshape_rows(0, 2, b.s());
    EXPECT_EQ((std::vector<int>{at(0, 2), at(1, 2), at(2, 2)}), (std::vector<int>{b.px(0, 0), 0, b.px(2, 0)}));
    // Every opaque pixel takes the low byte of the colour; the hole still leaves the 9.
    vdr_drawshape_color(0, 3, b.s(), 0x1F4); // low byte 0xF4
    EXPECT_EQ((std::vector<int>{at(0, 3), at(1, 3), at(2, 3)}), (std::vector<int>{0xF4, 9, 0xF4}));

    vdr.vdr_hits = 0;
    vdr.vdr_frame[4 * VGA_W + 0] = 0;
    // Counts opaque shape pixels that land on a non-zero frame pixel. Here that is 1, for the
    // pixel landing on the 9.
    vdr_drawshape_hits(0, 4, b.s()); // pixel 0 lands on 0, pixel 2 on 9
    EXPECT_EQ(vdr.vdr_hits, 1);

    // Erases: with no picture they fill with the recorded colour.
    vdr.vdr_bgcolor = 3;
    // The mask form restores only under opaque shape pixels, so the hole keeps 9; erase_shape
    // below restores the whole rectangle.
    vdr_erase_mask(0, 5, b.s());
    EXPECT_EQ((std::vector<int>{at(0, 5), at(1, 5), at(2, 5)}), (std::vector<int>{3, 9, 3}));
    vdr_erase_shape(0, 6, b.s());
    EXPECT_EQ((std::vector<int>{at(0, 6), at(1, 6), at(2, 6)}), (std::vector<int>{3, 3, 3}));

    // Once a picture exists, erases copy the picture's pixel at the same frame position instead of
    // the colour.
    vdr_background_new();
    for (int i = 0; i < VDR_SIZE; i++)
        vdr.vdr_background[i] = (uint8_t)(i % 7 + 20);
    vdr_erase_shape(0, 7, b.s());
    EXPECT_EQ(at(1, 7), vdr.vdr_background[7 * VGA_W + 1]);
    vdr_erase_mask(0, 8, b.s());
    EXPECT_EQ(at(0, 8), vdr.vdr_background[8 * VGA_W]);
    EXPECT_EQ(at(1, 8), 9);
}

TEST_F(Vdr, MoveShapeErasesTheOldImageAndDrawsTheNew)
{
    shape_buf b = make_shape(4, 4, 0, 0);
    vdr_drawshape(10, 10, b.s());
    // The arguments are the new position and shape, then the old position and shape. The old
    // rectangle is erased before the new one is drawn.
    vdr_moveshape(30, 10, b.s(), 10, 10, b.s());
    EXPECT_EQ(at(10, 10), 0);
    EXPECT_EQ(at(30, 10), b.px(0, 0));
    // A null new shape turns the move into a plain erase.
    vdr_moveshape(0, 0, nullptr, 30, 10, b.s());
    EXPECT_EQ(count_nonzero(vdr.vdr_frame, VDR_SIZE), 0);
}

TEST_F(Vdr, EraseRect)
{
    memset(vdr.vdr_frame, 9, VDR_SIZE);
    vdr.vdr_bgcolor = 0;
    // Clamped to (0, 0)-(5, 3) inclusive: 6 x 4 = 24 pixels set to colour 0, which matches the
    // total checked below.
    vdr_erase_rect(-10, -10, 5, 3);
    EXPECT_EQ(at(5, 3), 0);
    EXPECT_EQ(at(6, 3), 9);
    EXPECT_EQ(at(5, 4), 9);
    // Cleared so the check below judges only the two empty erases.
    memset(vdr.vdr_dirty, 0, VDR_TILES);
    vdr_erase_rect(50, 50, 40, 60); // left beyond right
    RECT r = {400, 0, 500, 10};
    vdr_erase_rectp(&r);
    EXPECT_EQ(count_nonzero(vdr.vdr_frame, VDR_SIZE), VDR_SIZE - 6 * 4);
    EXPECT_TRUE(dirty_tiles().empty());
}

TEST_F(Vdr, ClearWithAndWithoutPicture)
{
    vdr_background_new();
    memset(vdr.vdr_background, 44, VDR_SIZE);
    memset(vdr.vdr_frame, 1, VDR_SIZE);
    vdr_clear(0);
    EXPECT_EQ(at(0, 0), 44);
    EXPECT_EQ(at(319, 199), 44);
    // Clearing to the picture dirties every tile.
    EXPECT_EQ(dirty_tiles().size(), (size_t)VDR_TILES);

    vdr_background_free();
    // Without a picture the colour is filled and also remembered, so erase_shape below restores 5.
    vdr_clear(5);
    EXPECT_EQ(at(160, 100), 5);
    shape_buf b = make_shape(2, 2, 0, 0);
    vdr_drawshape(0, 0, b.s());
    vdr_erase_shape(0, 0, b.s());
    EXPECT_EQ(at(0, 0), 5);
    // A fresh picture takes the colour too.
    vdr_background_new();
    EXPECT_EQ(vdr.vdr_background[123], 5);
}

TEST_F(Vdr, GrabAndFill)
{
    vdr_background_new();
    memset(vdr.vdr_frame, 12, VDR_SIZE);
    vdr_background_grab();
    EXPECT_EQ(vdr.vdr_background[VDR_SIZE - 1], 12);
    // Only the low byte of the colour is used: 0x207 fills with 7.
    vdr_background_fill(0x207);
    EXPECT_EQ(vdr.vdr_background[0], 7);
}

TEST_F(Vdr, ShowCopiesOnlyDirtyTilesAndFlagClearsTheMap)
{
    uint8_t *vga = pc_vram();
    memset(vga, 0, VDR_SIZE);
    memset(vdr.vdr_frame, 6, VDR_SIZE);
    // Tile (1, 1) covers x 16..31 and y 8..15: 16 * 8 = 128 pixels, the count checked next.
    vdr_dirty_rect(16, 8, 16, 8); // tile (1, 1)
    vdr_show(0);
    EXPECT_EQ(count_nonzero(vga, VDR_SIZE), 128);
    EXPECT_EQ(vga[8 * VGA_W + 16], 6);
    EXPECT_EQ(vga[15 * VGA_W + 31], 6);
    EXPECT_EQ(vga[8 * VGA_W + 15], 0);
    EXPECT_EQ(dirty_tiles().size(), 1u); // flag 0 keeps the map

    memset(vga, 0, VDR_SIZE);
    vdr_to_buffer(); // the copy goes to the screen whatever the target
    vdr_show(1);
    EXPECT_EQ(count_nonzero(vga, VDR_SIZE), 128);
    EXPECT_TRUE(dirty_tiles().empty());
    // The map was emptied by the previous call, so nothing more is copied and the count stays at
    // 128.
    vdr_show(1);
    EXPECT_EQ(count_nonzero(vga, VDR_SIZE), 128);
}

TEST_F(Vdr, LinePlotsBresenhamPointsAndMarksTheirTiles)
{
    // The slope is 1/3, so y is 0.33 at x = 1 and 0.67 at x = 2. Rounding to the nearest gives
    // points (0,0), (1,0), (2,1), (3,1).
    vdr_line(0, 0, 3, 1, 5);
    std::set<std::pair<int, int>> got;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++)
            if (at(x, y))
                got.insert({x, y});
    EXPECT_EQ(got, (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));

    SetUp();
    // The points are y 10..40 inclusive, 31 of them. They fall in tile rows 10 / 8 = 1 through 40
    // / 8 = 5 of column 0.
    vdr_line(5, 40, 5, 10, 9); // vertical, drawn upwards
    int n = 0;
    for (int y = 0; y < VGA_H; y++)
        n += at(5, y) == 9;
    EXPECT_EQ(n, 31);
    EXPECT_EQ(dirty_tiles(), (std::set<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}));

    SetUp();
    vdr_line(-100, 300, 400, -50, 8); // crosses the frame from outside
    // What shows is the whole line's own points, nothing shifted by the
    // clipping: x by x (the longer axis), y 350/500 of the way, halves
    // rounded on (as the first line's x = 1.5 went to 2).
    std::set<std::pair<int, int>> want, drawn;
    for (int k = 0; k <= 500; k++) {
        // dx = 500 and dy = -350, so y falls by 0.7 per step. (7k + 5) / 10 rounds halves up: at k
        // = 5, 3.5 becomes 4.
        int x = -100 + k, y = 300 - (7 * k + 5) / 10;
        if (x >= 0 && x < VGA_W && y >= 0 && y < VGA_H)
            want.insert({x, y});
    }
    for (int i = 0; i < VDR_SIZE; i++)
        if (vdr.vdr_frame[i]) {
            drawn.insert({i % VGA_W, i / VGA_W});
            ASSERT_EQ(vdr.vdr_frame[i], 8) << i;
        }
    EXPECT_EQ(drawn, want);
    // 276 of the line's 501 points fall inside 320 x 200.
    EXPECT_EQ(want.size(), 276u);
    SetUp();
    vdr_line(-5, 10, -1, 20, 8);   // wholly left: nothing
    vdr_line(10, 200, 30, 250, 8); // wholly below
    EXPECT_EQ(count_nonzero(vdr.vdr_frame, VDR_SIZE), 0);
    EXPECT_TRUE(dirty_tiles().empty());
}

TEST_F(Vdr, LineOfColourZeroRestoresThePicture)
{
    vdr_background_new();
    memset(vdr.vdr_background, 33, VDR_SIZE);
    // Colour 0 draws the picture's pixels, so the endpoint (10, 0) gets 33 and (11, 0) stays 0.
    vdr_line(0, 0, 10, 0, 0);
    EXPECT_EQ(at(10, 0), 33);
    EXPECT_EQ(at(11, 0), 0);
}

TEST_F(Vdr, DirtyAndCleanRectClampToTheFrame)
{
    vdr_dirty_rect(-5, -5, 400, 300);
    EXPECT_EQ(dirty_tiles().size(), (size_t)VDR_TILES);
    // Rows 0..7 and columns 0..31 are exactly tiles (0, 0) and (1, 0). Index 2 is tile (2, 0),
    // which stays dirty.
    vdr_clean_rect(0, 0, 31, 7);
    EXPECT_EQ(dirty_tiles().size(), (size_t)VDR_TILES - 2);
    EXPECT_EQ(vdr.vdr_dirty[0], 0);
    EXPECT_EQ(vdr.vdr_dirty[2], 1);
    memset(vdr.vdr_dirty, 0, VDR_TILES);
    vdr_dirty_rect(-20, -20, -1, -1);
    vdr_dirty_rect(320, 200, 400, 300);
    EXPECT_TRUE(dirty_tiles().empty());
    // The last pixel maps to the last tile, column 19 and row 24.
    vdr_dirty_rect(319, 199, 319, 199);
    EXPECT_EQ(dirty_tiles(), (std::set<std::pair<int, int>>{{19, 24}}));
}

// Each write stamps the rows of tiles it marks, and marking clean too (the
// screen may then not show the frame); drawing nothing and reading stamp
// nothing; a new frame or picture stamps all.
TEST_F(Vdr, WritesStampTheRowsOfTilesTheyMark)
{
    shape_buf b = make_shape(16, 16, 0, 0);
    // Per write, whether rows 0..15 and rows 16..199 are still untouched afterwards. For example,
    // a 16-high shape drawn at y 0 covers exactly rows 0..15.
    struct step {
        void (*write)(const SHAPE *);
        bool rows_0_15, rows_16_199;
    };
    const step steps[] = {
        {[](const SHAPE *s) { vdr_drawshape(100, 0, s); }, false, true},
        {[](const SHAPE *s) { vdr_erase_shape(100, 20, s); }, true, false},
        {[](const SHAPE *s) { vdr_drawshape(100, 300, s); }, true, true},
        {[](const SHAPE *) { vdr_clean_rect(0, 0, 319, 8); }, false, true},
        {[](const SHAPE *) { vdr_getpixel(5, 5); }, true, true},
        {[](const SHAPE *) { vdr_dirty_rect(0, 180, 5, 181); }, true, false},
        {[](const SHAPE *) { vdr_line(0, 12, 8, 12, 3); }, false, true},
        {[](const SHAPE *) { vdr_clear(0); }, false, false},
        {[](const SHAPE *) { vdr_background_new(); }, false, false},
        {[](const SHAPE *) { vdr_restore_rows(16, 16); }, true, false},
        {[](const SHAPE *) { vdr_background_fill(0); }, false, false},
    };
    for (const step &st : steps) {
        SCOPED_TRACE(&st - steps);
        // The counter value before the write; vdr_untouched_since compares a band's stamps against
        // it.
        const uint64_t before = vdr.vdr_writes;
        st.write(b.s());
        EXPECT_EQ(vdr_untouched_since(0, 15, before), st.rows_0_15);
        EXPECT_EQ(vdr_untouched_since(16, 199, before), st.rows_16_199);
    }
}

TEST_F(Vdr, ClipSet)
{
    // An inverted rectangle resets the clip to the full frame.
    vdr_clip_set(10, 10, 5, 5);
    EXPECT_EQ(vdr.vdr_clip.left, 0);
    EXPECT_EQ(vdr.vdr_clip.right, 319);
    vdr_clip_set(-10, -10, 1000, 1000);
    EXPECT_EQ((std::vector<int>{vdr.vdr_clip.left, vdr.vdr_clip.top, vdr.vdr_clip.right, vdr.vdr_clip.bottom}),
              (std::vector<int>{0, 0, 319, 199}));
    vdr_clip_set(20, 30, 40, 50);
    // The request clamps to left 500 > right 319. An empty rectangle is refused and the earlier
    // clip stays.
    vdr_clip_set(500, 0, 600, 10); // clamps to an empty rectangle: unchanged
    EXPECT_EQ((std::vector<int>{vdr.vdr_clip.left, vdr.vdr_clip.top, vdr.vdr_clip.right, vdr.vdr_clip.bottom}),
              (std::vector<int>{20, 30, 40, 50}));
}

TEST_F(Vdr, GetPixelIsSignExtendedAndZeroOutsideTheClip)
{
    vdr.vdr_frame[10 * VGA_W + 10] = 200;
    vdr.vdr_frame[10 * VGA_W + 11] = 100;
    // The pixel comes back as a signed byte: 200 - 256 = -56.
    EXPECT_EQ(vdr_getpixel(10, 10), -56);
    EXPECT_EQ(vdr_getpixel(11, 10), 100);
    EXPECT_EQ(vdr_getpixel(-1, 0), 0);
    EXPECT_EQ(vdr_getpixel(320, 0), 0);
    vdr_clip_set(11, 0, 319, 199);
    // (10, 10) is left of the clip, so it reads as 0 even though the frame holds 200.
    EXPECT_EQ(vdr_getpixel(10, 10), 0);
}

TEST_F(Vdr, TargetSwitch)
{
    vdr_to_buffer();
    EXPECT_EQ(vdr.vdr_target.pix, vdr.vdr_frame);
    vdr_to_screen();
    EXPECT_EQ(vdr.vdr_target.pix, pc_vram());
    EXPECT_EQ(vdr.vdr_target.width, 320);
    EXPECT_EQ(vdr.vdr_target.height, 200);
}

TEST(VdrRect, OverlapContainsNear)
{
    RECT a = {0, 0, 10, 10}, b = {10, 0, 20, 10}, c = {5, 5, 15, 15};
    // a's right edge and b's left edge are both 10, and that does not count as overlap.
    EXPECT_EQ(rect_overlap(&a, &b), 0); // a shared edge is no overlap
    EXPECT_EQ(rect_overlap(&a, &c), 1);
    // rect_contains is inclusive: (10, 10) lies inside {0, 0, 10, 10}.
    EXPECT_EQ(rect_contains(&a, 10, 10), 1);
    EXPECT_EQ(rect_contains(&a, 11, 10), 0);
    EXPECT_EQ(rect_contains(&a, 0, -1), 0);
    // The offsets are 3 on x and 4 on y, with limits 3 and 4. The next call fails at an x offset
    // of 4, and the last passes at exactly 10, so the limits are inclusive.
    EXPECT_EQ(pt_near(5, 5, 8, 1, 3, 4), 1);
    EXPECT_EQ(pt_near(5, 5, 9, 5, 3, 4), 0);
    EXPECT_EQ(pt_near(-5, 0, 5, 0, 10, 0), 1);
}

TEST(VdrDeath, NoMemoryForThePicture)
{
    // pc_mem_fail_after(0) fails the next allocation. The picture's allocation then ends the
    // process with code 10 and a message naming vdr.vdr_background.
    EXPECT_EXIT(
        {
            dup2(2, 1); // the exit message goes to stdout; the matcher reads stderr
            vdr_init();
            pc_mem_fail_after(0);
            vdr_background_new();
        },
        ::testing::ExitedWithCode(10), "no mem(.|\n)*vdr.vdr_background");
}

TEST(VdrDeath, NoMemoryForTheFrame)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            vdr_done();
            pc_mem_fail_after(0);
            vdr_init();
        },
        ::testing::ExitedWithCode(10), "no mem(.|\n)*clue:'vdr'");
}

} // namespace
