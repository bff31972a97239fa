// The expanded-memory board of the virtual PC and its driver, called the
// way a DOS program calls it: a peek at vector 67h, then INT 67h.
#include "platform/emsdrv.h"
#include "platform/pc.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t PAGE = 16384;

// One INT 67h call; returns the status (AH).
uint8_t ems(pc_regs &r, uint8_t fn, uint8_t al = 0)
{
    r.ax = (uint16_t)(fn << 8 | al);
    pc_int86(0x67, &r);
    return (uint8_t)(r.ax >> 8);
}

uint16_t alloc(uint16_t pages)
{
    pc_regs r{};
    r.bx = pages;
    EXPECT_EQ(0, ems(r, 0x43));
    return r.dx;
}

uint8_t map(uint16_t handle, uint8_t phys, uint16_t page)
{
    pc_regs r{};
    r.bx = page;
    r.dx = handle;
    return ems(r, 0x44, phys);
}

uint8_t *frame(int phys)
{
    return pc_segment(EMS_FRAME_SEG) + phys * PAGE;
}

class EmsDriver : public ::testing::Test {
  protected:
    void TearDown() override
    {
        emsdrv_setup(0x40, 256); // the board the other tests expect
    }
};

TEST_F(EmsDriver, FoundByItsDeviceNameOnlyWhenFitted)
{
    emsdrv_setup(0x40, 16);
    char name[9] = {};
    pc_vect_segbytes(0x67, 0x0A, (uint8_t *)name, 8);
    EXPECT_STREQ("EMMXXXX0", name);
    EXPECT_TRUE(pc_vect_present(0x67));
    EXPECT_NE(0xCF, pc_vect_byte(0x67, 0)); // not a bare IRET
    EXPECT_NE(nullptr, pc_segment(EMS_FRAME_SEG));

    emsdrv_setup(0, 16);
    pc_vect_segbytes(0x67, 0x0A, (uint8_t *)name, 8);
    EXPECT_STRNE("EMMXXXX0", name);
    EXPECT_FALSE(pc_vect_present(0x67));
    EXPECT_EQ(nullptr, pc_segment(EMS_FRAME_SEG));
    pc_regs r{};
    EXPECT_EQ(0x46, ems(r, 0x46)); // nobody answers: AH comes back as it went
}

struct fn_case {
    uint8_t version;
    uint8_t fn, al;
    uint8_t status;
};

TEST_F(EmsDriver, AnswersTheFunctionsOfItsVersion)
{
    const fn_case cases[] = {
        {0x40, 0x40, 0, 0x00}, {0x40, 0x4E, 3, 0x00}, {0x40, 0x51, 0, 0x00}, {0x40, 0x54, 2, 0x00},
        {0x40, 0x4E, 7, 0x8F}, {0x40, 0x54, 0, 0x8F}, {0x40, 0x49, 0, 0x84}, {0x32, 0x4E, 3, 0x00},
        {0x32, 0x51, 0, 0x84}, {0x32, 0x54, 2, 0x84}, {0x30, 0x4E, 3, 0x84},
    };
    for (const fn_case &c : cases) {
        emsdrv_setup(c.version, 16);
        uint16_t h = alloc(1);
        pc_regs r{};
        r.dx = h;
        r.bx = 2;
        EXPECT_EQ(c.status, ems(r, c.fn, c.al)) << std::hex << (int)c.version << " " << (int)c.fn << "/" << (int)c.al;
        pc_regs v{};
        EXPECT_EQ(0, ems(v, 0x46));
        EXPECT_EQ(c.version, v.ax & 0xFF);
    }
}

TEST_F(EmsDriver, PagesKeepTheirBytesThroughTheFrame)
{
    emsdrv_setup(0x40, 16);
    pc_regs r{};
    ASSERT_EQ(0, ems(r, 0x41));
    EXPECT_EQ(EMS_FRAME_SEG, r.bx);
    uint16_t h = alloc(4), other = alloc(1);
    // Each logical page through physical page 0 in turn, as the shell
    // parks the screen.
    for (uint16_t i = 0; i < 4; i++) {
        ASSERT_EQ(0, map(h, 0, i));
        memset(frame(0), 0x10 + i, PAGE);
    }
    ASSERT_EQ(0, map(other, 0, 0));
    memset(frame(0), 0x77, PAGE);
    // Back in another order and other slots.
    for (uint16_t i = 0; i < 4; i++)
        ASSERT_EQ(0, map(h, (uint8_t)(3 - i), i));
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(0x10 + i, frame(3 - i)[0]);
        EXPECT_EQ(0x10 + i, frame(3 - i)[PAGE - 1]);
    }
    ASSERT_EQ(0, map(other, 1, 0));
    EXPECT_EQ(0x77, frame(1)[100]);
}

struct alloc_case {
    uint16_t total, first, second; // board, then two allocations
    uint8_t status;                // of the second
};

TEST_F(EmsDriver, RefusesWhatTheBoardCannotGive)
{
    const alloc_case cases[] = {
        {3, 0, 4, 0x87}, // more than the board has
        {8, 5, 4, 0x88}, // more than is left
        {8, 0, 0, 0x89}, // nothing
        {8, 4, 4, 0x00},
    };
    for (const alloc_case &c : cases) {
        emsdrv_setup(0x40, c.total);
        if (c.first)
            alloc(c.first);
        pc_regs r{};
        r.bx = c.second;
        EXPECT_EQ(c.status, ems(r, 0x43)) << c.total << " " << c.first << " " << c.second;
        pc_regs p{};
        ASSERT_EQ(0, ems(p, 0x42));
        EXPECT_EQ(c.total, p.dx);
        EXPECT_EQ(c.total - c.first - (c.status ? 0 : c.second), p.bx);
    }
}

TEST_F(EmsDriver, MapErrorsLeaveTheFrameAlone)
{
    emsdrv_setup(0x40, 16);
    uint16_t h = alloc(2);
    ASSERT_EQ(0, map(h, 0, 0));
    memset(frame(0), 0x41, PAGE);
    ASSERT_EQ(0, map(h, 0, 1));
    memset(frame(0), 0x42, PAGE);
    EXPECT_EQ(0x8A, map(h, 0, 2));  // no such logical page
    EXPECT_EQ(0x8B, map(h, 4, 0));  // no such physical page
    EXPECT_EQ(0x83, map(99, 0, 0)); // no such handle
    emsdrv_fail_next_map(0x80);
    EXPECT_EQ(0x80, map(h, 0, 0));
    EXPECT_EQ(0x42, frame(0)[0]); // still page 1
    EXPECT_EQ(0, map(h, 0, 0));   // the failure was for one call
    EXPECT_EQ(0x41, frame(0)[0]);
}

TEST_F(EmsDriver, SavedMapComesBackOnce)
{
    emsdrv_setup(0x40, 16);
    uint16_t h = alloc(2);
    ASSERT_EQ(0, map(h, 2, 1));
    memset(frame(2), 0x51, PAGE);
    pc_regs r{};
    r.dx = h;
    ASSERT_EQ(0, ems(r, 0x47));
    EXPECT_EQ(0x8D, ems(r, 0x47)); // saved already
    EXPECT_EQ(0x86, ems(r, 0x45)); // no free while a map is saved
    ASSERT_EQ(0, map(h, 2, 0));
    EXPECT_EQ(0, ems(r, 0x48));
    EXPECT_EQ(0x51, frame(2)[7]);
    EXPECT_EQ(0x8E, ems(r, 0x48)); // nothing saved now
    EXPECT_EQ(0, ems(r, 0x45));
}

TEST_F(EmsDriver, PageMapBuffersGetSetAndSwap)
{
    emsdrv_setup(0x32, 16);
    pc_regs r{};
    ASSERT_EQ(0, ems(r, 0x4E, 3));
    uint8_t size = r.ax & 0xFF;
    ASSERT_LE(size, 64);
    uint16_t h = alloc(2);
    ASSERT_EQ(0, map(h, 0, 0));
    memset(frame(0), 0x60, PAGE);
    uint8_t a[64], b[64];
    r.ptr = a;
    ASSERT_EQ(0, ems(r, 0x4E, 0));
    ASSERT_EQ(0, map(h, 0, 1));
    memset(frame(0), 0x61, PAGE);
    r.ptr = a;
    r.ptr2 = b;
    ASSERT_EQ(0, ems(r, 0x4E, 2)); // back to a, the map with page 1 into b
    EXPECT_EQ(0x60, frame(0)[0]);
    r.ptr = b;
    ASSERT_EQ(0, ems(r, 0x4E, 1));
    EXPECT_EQ(0x61, frame(0)[0]);
    memset(b, 0x5A, size); // a map no get gave
    r.ptr = b;
    EXPECT_EQ(0xA3, ems(r, 0x4E, 1));
    EXPECT_EQ(0x61, frame(0)[0]);
}

TEST_F(EmsDriver, ReallocationKeepsThePagesThatStay)
{
    emsdrv_setup(0x40, 8);
    uint16_t h = alloc(2);
    alloc(3); // 3 of 8 left
    ASSERT_EQ(0, map(h, 0, 0));
    memset(frame(0), 0x71, PAGE);
    ASSERT_EQ(0, map(h, 1, 1));
    pc_regs r{};
    r.dx = h;
    r.bx = 9;
    EXPECT_EQ(0x87, ems(r, 0x51));
    r.bx = 6;
    EXPECT_EQ(0x88, ems(r, 0x51));
    r.bx = 5;
    ASSERT_EQ(0, ems(r, 0x51));
    EXPECT_EQ(5, r.bx);
    r.bx = 1;
    ASSERT_EQ(0, ems(r, 0x51));
    EXPECT_EQ(0x8A, map(h, 2, 1)); // page 1 is gone
    ASSERT_EQ(0, map(h, 2, 0));
    EXPECT_EQ(0x71, frame(2)[0]);
}

TEST_F(EmsDriver, HandleQueries)
{
    emsdrv_setup(0x40, 16);
    uint16_t a = alloc(3), b = alloc(1);
    pc_regs r{};
    ASSERT_EQ(0, ems(r, 0x4B));
    EXPECT_EQ(3, r.bx); // with the system's handle 0
    EXPECT_EQ(3, emsdrv_open_handles());
    r.dx = a;
    ASSERT_EQ(0, ems(r, 0x4C));
    EXPECT_EQ(3, r.bx);
    uint16_t pairs[2 * 255];
    r.ptr = pairs;
    ASSERT_EQ(0, ems(r, 0x4D));
    ASSERT_EQ(3, r.bx);
    EXPECT_EQ(0, pairs[0]);
    EXPECT_EQ(a, pairs[2]);
    EXPECT_EQ(3, pairs[3]);
    EXPECT_EQ(b, pairs[4]);
    EXPECT_EQ(1, pairs[5]);
    ASSERT_EQ(0, ems(r, 0x54, 2));
    EXPECT_EQ(255, r.bx);
}

} // namespace
