// Screen snapshots: memory and temporary-file snapshots bring back every
// pixel and colour register; the file goes away on restore.
#include "art/vgazip.h"
#include "gfx/pal.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Every screen byte gets i * 7 + seed, wrapping at 256, and every palette byte gets (i + seed) %
// 64, which stays within the VGA DAC's 6-bit range; so two different seeds give a different
// picture and different colours.
void paint(uint8_t seed)
{
    uint8_t *v = pc_vram();
    for (int i = 0; i < VGA_BYTES; i++)
        v[i] = (uint8_t)(i * 7 + seed);
    uint8_t pal[768];
    for (int i = 0; i < 768; i++)
        pal[i] = (uint8_t)((i + seed) % 64);
    pal_set_range(pal, 256, 0);
}

struct screen {
    std::vector<uint8_t> pix, pal;
};

// Takes all VGA_BYTES of screen memory and reads back all 256 palette entries, so that whole
// screens can be compared as vectors.
screen grab()
{
    screen s{std::vector<uint8_t>(pc_vram(), pc_vram() + VGA_BYTES), std::vector<uint8_t>(768)};
    pal_get_range(s.pal.data(), 256, 0);
    return s;
}

TEST(Vgazip, MemorySnapshotRestoresScreenAndPalette)
{
    pc_setmode(0x13);
    paint(1);
    screen before = grab();
    uint8_t *h = vgazip_fast(0, 0, 320, 200);
    ASSERT_NE(h, nullptr);
    // The handle's first byte tells where the snapshot is kept: 1 here, where memory is plentiful,
    // and 2 when it has spilled to a file.
    EXPECT_EQ(h[0], 1);
    paint(9);
    vgazip_restore(h);
    screen after = grab();
    EXPECT_EQ(after.pix, before.pix);
    EXPECT_EQ(after.pal, before.pal);
    // Restoring a null handle must do nothing.
    vgazip_restore(nullptr);
}

TEST(Vgazip, SmallRectangleCopiesItsRows)
{
    pc_setmode(0x13);
    paint(3);
    uint8_t *h = vgazip_fast(100, 50, 10, 5);
    ASSERT_NE(h, nullptr);
    for (int r = 0; r < 5; r++)
        EXPECT_EQ(0, memcmp(h + 777 + r * 10, pc_vram() + 16100 + r * 320, 10)) << r;
    std::vector<uint8_t> rect(pc_vram(), pc_vram() + VGA_BYTES);
    memset(pc_vram(), 0, VGA_BYTES);
    vgazip_restore(h);
    for (int i = 0; i < VGA_BYTES; i++) {
        int x = i % 320, y = i / 320;
        bool in = x >= 100 && x < 110 && y >= 50 && y < 55;
        // Only the 10 x 5 rectangle comes back; every other pixel keeps the zero set by the
        // memset.
        ASSERT_EQ(pc_vram()[i], in ? rect[i] : 0) << x << "," << y;
    }
    // 315 + 10 = 325 goes past the 320-pixel width.
    EXPECT_EQ(vgazip_fast(315, 0, 10, 5), nullptr); // off the screen: no snapshot
}

TEST(Vgazip, TightMemorySpillsToATemporaryFileDeletedOnRestore)
{
    pc_setmode(0x13);
    paint(5);
    screen before = grab();
    pc_mem_fail_after(1); // the snapshot fits, the 32000 spare bytes do not
    uint8_t *h = vgazip_fast(0, 0, 320, 200);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h[0], 2);
    // After the tag byte, the handle holds the temporary file's name as a NUL-terminated string.
    std::string name = (const char *)h + 1;
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    // 64776 bytes covers the 64000 screen bytes and the 768 palette bytes, with 8 bytes more.
    EXPECT_EQ(st.st_size, 64776);
    paint(11);
    vgazip_restore(h);
    EXPECT_EQ(grab().pix, before.pix);
    EXPECT_EQ(grab().pal, before.pal);
    EXPECT_NE(stat(name.c_str(), &st), 0) << "temporary file left behind";
}

TEST(Vgazip, VanishedFileRestoresNothing)
{
    pc_setmode(0x13);
    paint(7);
    pc_mem_fail_after(1);
    uint8_t *h = vgazip_fast(0, 0, 320, 200);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h[0], 2);
    remove((const char *)h + 1);
    paint(8);
    screen now = grab();
    // With the file gone, the screen keeps the picture painted with seed 8.
    vgazip_restore(h);
    EXPECT_EQ(grab().pix, now.pix);
}

} // namespace
