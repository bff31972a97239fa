// Screenshots (F12): the screen as the machine holds it, in the next free
// numbered PNG.
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/render.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A PNG as its file says: header, palette and the raw samples of each row.
struct png_read {
    // ok stays false unless the whole file was read, so callers check it before trusting any other
    // field.
    bool ok = false;
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0;
    std::vector<png_color> palette;
    std::vector<std::vector<uint8_t>> rows;
};

// libpng jumps back here on a broken file; f stays the caller's.
png_read read_png_file(FILE *f)
{
    png_read r;
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    // libpng longjmps here on any read error; both structs are freed and an empty png_read with ok
    // false is returned instead of the half-filled r.
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return png_read{};
    }
    png_init_io(p, f);
    // PNG_TRANSFORM_IDENTITY keeps the samples as stored: palette files stay indices and are not
    // expanded to RGB, so the tests compare the file's own bytes.
    png_read_png(p, info, PNG_TRANSFORM_IDENTITY, nullptr);
    r.w = png_get_image_width(p, info);
    r.h = png_get_image_height(p, info);
    r.depth = png_get_bit_depth(p, info);
    r.type = png_get_color_type(p, info);
    png_colorp pal;
    int n = 0;
    // Nonzero only when the file has a PLTE chunk, so an RGB file leaves palette empty.
    if (png_get_PLTE(p, info, &pal, &n))
        r.palette.assign(pal, pal + n);
    png_bytepp rows = png_get_rows(p, info);
    // Bytes per stored row: 320 for the 8-bit indexed 320-wide shot, 2160 for the 720-wide RGB
    // one.
    size_t bytes = png_get_rowbytes(p, info);
    for (png_uint_32 y = 0; y < r.h; y++)
        r.rows.emplace_back(rows[y], rows[y] + bytes);
    png_destroy_read_struct(&p, &info, nullptr);
    r.ok = true;
    return r;
}

png_read read_png(const std::string &path)
{
    // A file that cannot be opened gives ok false rather than failing the test here.
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return png_read{};
    png_read r = read_png_file(f);
    fclose(f);
    return r;
}

std::string fresh_dir()
{
    // mkdtemp rewrites the six X's in place through data(), so t names the new empty directory and
    // numbering starts with nothing taken.
    std::string t = std::string(pc_home()) + "/shots.XXXXXX";
    EXPECT_TRUE(mkdtemp(t.data()));
    return t;
}

bool exists(const std::string &path)
{
    struct stat st;
    // True for any entry at all, file or directory.
    return stat(path.c_str(), &st) == 0;
}

// Mode 13h with every DAC entry and every pixel value different from its
// neighbours: the file must hold them unchanged.
std::unique_ptr<pc_display> vga_display()
{
    auto d = std::make_unique<pc_display>();
    // Zeroing the whole struct leaves every field not set below at 0.
    memset(d.get(), 0, sizeof *d);
    d->mode = MODE_VGA;
    for (size_t i = 0; i < DAC_BYTES; i++)
        d->dac[i] = (uint8_t)((i * 7 + 3) % 64);
    for (size_t i = 0; i < VGA_BYTES; i++)
        d->vram[i] = (uint8_t)(i * 31 + i / 320);
    d->vram[VGA_BYTES] = 0xAB; // beyond the visible screen: not in the picture
    return d;
}

TEST(Screenshot, ModeThirteenIsAnIndexedPictureOfVideoMemoryWithTheDacPalette)
{
    auto d = vga_display();
    std::string dir = fresh_dir();
    int next = 1;
    // The call returns the number it used and moves next past it.
    ASSERT_EQ(1, render_save_screenshot(*d, dir.c_str(), &next));
    EXPECT_EQ(2, next);
    png_read r = read_png(dir + "/zep0001.png");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(320u, r.w);
    EXPECT_EQ(200u, r.h);
    EXPECT_EQ(PNG_COLOR_TYPE_PALETTE, r.type);
    EXPECT_EQ(8, r.depth);
    ASSERT_EQ(256u, r.palette.size());
    // Integer scaling: a DAC value of 32 gives 32 * 255 / 63 = 129.
    for (int i = 0; i < 256; i++) {
        // 6-bit to 8-bit: 0 stays 0, 63 becomes 255.
        EXPECT_EQ(d->dac[i * 3] * 255 / 63, r.palette[i].red) << i;
        EXPECT_EQ(d->dac[i * 3 + 1] * 255 / 63, r.palette[i].green) << i;
        EXPECT_EQ(d->dac[i * 3 + 2] * 255 / 63, r.palette[i].blue) << i;
    }
    // Each file row must equal the 320 bytes of video memory at y * 320, with indices unchanged.
    for (int y = 0; y < 200; y++)
        ASSERT_EQ(0, memcmp(r.rows[y].data(), d->vram + y * 320, 320)) << "row " << y;
}

TEST(Screenshot, TextModeIsTheRenderedScreen)
{
    auto d = std::make_unique<pc_display>();
    memset(d.get(), 0, sizeof *d);
    d->mode = MODE_TEXT;
    for (int i = 0; i < 16; i++)
        for (int c = 0; c < 3; c++)
            d->dac[i * 3 + c] = (uint8_t)(i * 4 + c);
    const char *msg = "C:\\ZEP>";
    // Each cell is a character byte followed by an attribute byte.
    for (size_t i = 0; i < TEXT_BYTES / 2; i++) {
        d->text[i * 2] = (uint8_t)msg[i % strlen(msg)];
        d->text[i * 2 + 1] = (uint8_t)(i % 128);
    }
    d->cursor_shape = 0x2000; // hidden: nothing blinks
    std::string dir = fresh_dir();
    int next = 1;
    ASSERT_EQ(1, render_save_screenshot(*d, dir.c_str(), &next));
    png_read r = read_png(dir + "/zep0001.png");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(720u, r.w);
    ASSERT_EQ(400u, r.h);
    EXPECT_EQ(PNG_COLOR_TYPE_RGB, r.type);
    std::vector<uint32_t> px(RENDER_MAX_PIXELS);
    int w, h;
    // The same display rendered in memory is the reference; the file must match it pixel for
    // pixel.
    render_display(*d, px.data(), &w, &h, true);
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 720; x++) {
            uint32_t p = px[y * 720 + x];
            const uint8_t *s = &r.rows[y][x * 3];
            // The file stores R, G, B bytes; the pixel is compared as 0xRRGGBB with its top byte
            // masked, so bytes 12 34 56 match 0x123456.
            ASSERT_EQ(p & 0xFFFFFFu, (uint32_t)(s[0] << 16 | s[1] << 8 | s[2])) << x << "," << y;
        }
}

TEST(Screenshot, TakesTheNextFreeNumberAndNeverOverwrites)
{
    auto d = vga_display();
    std::string dir = fresh_dir();
    // A shot from an earlier run, and a gap after a later one.
    FILE *f = fopen((dir + "/zep0001.png").c_str(), "w");
    ASSERT_TRUE(f);
    fputs("keep me", f);
    fclose(f);
    // A directory under the name zep0003.png still counts as taken.
    ASSERT_EQ(0, mkdir((dir + "/zep0003.png").c_str(), 0755)); // in the way, whatever it is
    int next = 1;
    // 1 is taken by the file, so this shot is 2; the next skips the blocked 3 and is 4.
    EXPECT_EQ(2, render_save_screenshot(*d, dir.c_str(), &next));
    EXPECT_EQ(4, render_save_screenshot(*d, dir.c_str(), &next));
    EXPECT_EQ(5, next);
    f = fopen((dir + "/zep0001.png").c_str(), "r");
    char buf[16] = {};
    ASSERT_TRUE(fgets(buf, sizeof buf, f));
    fclose(f);
    EXPECT_STREQ("keep me", buf);
    EXPECT_TRUE(read_png(dir + "/zep0002.png").ok);
    EXPECT_TRUE(read_png(dir + "/zep0004.png").ok);

    // Numbers run out at 9999.
    next = 9999;
    // 9999 is the last number; after it next is past the range and the following call saves
    // nothing and returns 0.
    EXPECT_EQ(9999, render_save_screenshot(*d, dir.c_str(), &next));
    EXPECT_EQ(0, render_save_screenshot(*d, dir.c_str(), &next));
    EXPECT_FALSE(exists(dir + "/zep10000.png"));
}

TEST(Screenshot, UnwritableDirectoryGivesNoShot)
{
    auto d = vga_display();
    // The subdirectory never exists, so the save fails and next must stay 1.
    std::string dir = fresh_dir() + "/missing";
    int next = 1;
    EXPECT_EQ(0, render_save_screenshot(*d, dir.c_str(), &next));
    EXPECT_EQ(1, next);
}

} // namespace
