// mousedrv_test.cpp - the virtual PC's mouse driver, called as a DOS
// program calls INT 33h, fed with host events as the window feeds it.
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/mousedrv.h"
#include "platform/pc.h"

namespace {

pc_regs int33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    pc_regs r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc_int86(0x33, &r);
    return r;
}

class MouseDriver : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(mousedrv_installed());
        // Host pointer to the top-left corner, buttons up, events taken.
        pc_queue(EV_MOUSE, 0, 0);
        pc_queue(EV_BUTTON, 0, 0);
        pc_queue(EV_BUTTON, 1, 0);
        int33(0x03);
        pc_regs r = int33(0x00);
        ASSERT_EQ(r.ax, 0xFFFF);
    }
};

TEST_F(MouseDriver, SitsInItsVectorAndResets)
{
    EXPECT_TRUE(pc_vect_present(0x33));
    EXPECT_NE(pc_vect_byte(0x33, 0), 0xCF); // not an IRET
    EXPECT_TRUE(pc_mouse_present());
    pc_regs r = int33(0x00);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2); // two buttons
    r = int33(0x03);
    EXPECT_EQ(r.cx, 320); // the middle of the screen
    EXPECT_EQ(r.dx, 100);
    EXPECT_EQ(r.bx, 0);
}

TEST_F(MouseDriver, HostPointerGivesDoubledColumns)
{
    struct Row {
        int px, py;
        uint16_t x, y;
    };
    const Row rows[] = {{0, 0, 0, 0}, {1, 1, 2, 1}, {160, 100, 320, 100}, {319, 199, 638, 199}, {-5, 400, 0, 199}};
    for (const Row &w : rows) {
        SCOPED_TRACE(w.px);
        pc_queue(EV_MOUSE, w.px, w.py);
        pc_regs r = int33(0x03);
        EXPECT_EQ(r.cx, w.x);
        EXPECT_EQ(r.dx, w.y);
    }
}

TEST_F(MouseDriver, SetPositionHoldsUntilTheHostMoves)
{
    int33(0x04, 0, 148, 96);
    pc_regs r = int33(0x03);
    EXPECT_EQ(r.cx, 148);
    EXPECT_EQ(r.dx, 96);
    r = int33(0x03); // no host motion: still there
    EXPECT_EQ(r.cx, 148);
    pc_queue(EV_MOUSE, 10, 20);
    r = int33(0x03);
    EXPECT_EQ(r.cx, 20);
    EXPECT_EQ(r.dx, 20);
    // past the screen: kept inside it
    int33(0x04, 0, 700, 0xFFFF);
    r = int33(0x03);
    EXPECT_EQ(r.cx, 639);
    EXPECT_EQ(r.dx, 0);
}

TEST_F(MouseDriver, RangesClampAndTakeEitherOrder)
{
    int33(0x07, 0, 400, 100); // max first
    int33(0x08, 0, 50, 150);
    pc_regs r = int33(0x03); // the centre (320, 100) lies inside
    EXPECT_EQ(r.cx, 320);
    pc_queue(EV_MOUSE, 0, 0);
    r = int33(0x03);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 50);
    pc_queue(EV_MOUSE, 319, 199);
    r = int33(0x03);
    EXPECT_EQ(r.cx, 400);
    EXPECT_EQ(r.dx, 150);
    int33(0x04, 0, 0, 0);
    r = int33(0x03);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 50);
    int33(0x00); // a reset gives the whole screen back
    pc_queue(EV_MOUSE, 319, 199);
    r = int33(0x03);
    EXPECT_EQ(r.cx, 638);
    EXPECT_EQ(r.dx, 199);
}

TEST_F(MouseDriver, ButtonsHeldAndShortClicks)
{
    pc_queue(EV_BUTTON, 0, 1);
    EXPECT_EQ(int33(0x03).bx, 1);
    EXPECT_EQ(int33(0x03).bx, 1); // held
    pc_queue(EV_BUTTON, 1, 1);
    EXPECT_EQ(int33(0x03).bx, 3);
    pc_queue(EV_BUTTON, 0, 0);
    pc_queue(EV_BUTTON, 1, 0);
    EXPECT_EQ(int33(0x03).bx, 0);
    // Pressed and let go between two reads: reported down once.
    pc_queue(EV_BUTTON, 1, 1);
    pc_queue(EV_BUTTON, 1, 0);
    EXPECT_EQ(int33(0x03).bx, 2);
    EXPECT_EQ(int33(0x03).bx, 0);
    pc_queue(EV_BUTTON, 7, 1); // a third button this driver does not know
    EXPECT_EQ(int33(0x03).bx, 0);
}

TEST_F(MouseDriver, MotionCountersAndRatio)
{
    pc_regs r = int33(0x0B);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    pc_queue(EV_MOUSE, 10, 5);
    r = int33(0x0B); // 20 units across at 8 mickeys per 8, 5 down at 16 per 8
    EXPECT_EQ(r.cx, 20);
    EXPECT_EQ(r.dx, 10);
    r = int33(0x0B); // counted once
    EXPECT_EQ(r.cx, 0);
    pc_queue(EV_MOUSE, 5, 5);
    pc_queue(EV_MOUSE, 2, 0);
    r = int33(0x0B); // back and up: negative, 16-bit
    EXPECT_EQ((int16_t)r.cx, -16);
    EXPECT_EQ((int16_t)r.dx, -10);
    int33(0x0F, 0, 16, 8);
    pc_queue(EV_MOUSE, 12, 4);
    r = int33(0x0B);
    EXPECT_EQ(r.cx, 40);
    EXPECT_EQ(r.dx, 4);
    // the reported position is not moved by function 0Bh's counting
    EXPECT_EQ(int33(0x03).cx, 24);
}

TEST_F(MouseDriver, SensitivityRoundTripAndUnknownFunctions)
{
    pc_regs r = int33(0x1B);
    EXPECT_EQ(r.bx, 50);
    EXPECT_EQ(r.cx, 50);
    EXPECT_EQ(r.dx, 50);
    int33(0x1A, 20, 30, 40);
    r = int33(0x1B);
    EXPECT_EQ(r.bx, 20);
    EXPECT_EQ(r.cx, 30);
    EXPECT_EQ(r.dx, 40);
    r = int33(0x0C, 0, 0x1F, 0x1234); // a handler is only stored
    EXPECT_EQ(r.ax, 0x0C);
    r = int33(0x24, 1, 2, 3); // not a function of this driver
    EXPECT_EQ(r.ax, 0x24);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 2);
    EXPECT_EQ(r.dx, 3);
}

TEST_F(MouseDriver, SlowResetsAnswerNothingUntilTheMouseWakes)
{
    mousedrv_slow_resets(2);
    EXPECT_EQ(int33(0x00).ax, 0);
    EXPECT_EQ(int33(0x00).ax, 0);
    EXPECT_EQ(int33(0x00).ax, 0xFFFF);
}

} // namespace
