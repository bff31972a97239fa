// mouse_test.cpp - the mouse module on the virtual PC's driver: detection,
// the wrappers, the save-under arrow, key polls and the title's pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <vector>

#include "art/loadat.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "hermetic.h"
#include "input/kbd.h"
#include "input/mouse.h"
#include "platform/machine.h"
#include "platform/mousedrv.h"
#include "platform/pc.h"

namespace {

void not_a_driver() {}

pc_regs int33(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0)
{
    pc_regs r{};
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    pc_int86(0x33, &r);
    return r;
}

// A screen to draw on: VGA memory filled with a pattern.
class MouseTest : public ::testing::Test {
  protected:
    std::vector<uint8_t> before;
    saved_drawing saved;

    void SetUp() override
    {
        ASSERT_EQ(mouse_init(), 0xFF);
        pc_queue(EV_BUTTON, 0, 0);
        pc_queue(EV_BUTTON, 1, 0);
        mouse_poll();
        mouse_poll();
        vdr_init();
        vdr_to_screen();
        uint8_t *v = pc_vram();
        for (int i = 0; i < VGA_BYTES; i++)
            v[i] = (uint8_t)(i * 7 + i / 320);
        before.assign(v, v + VGA_BYTES);
    }
    bool screen_unchanged()
    {
        return memcmp(pc_vram(), before.data(), VGA_BYTES) == 0;
    }
    uint8_t at(int x, int y)
    {
        return pc_vram()[y * VGA_W + x];
    }
};

TEST_F(MouseTest, DetectionAndResets)
{
    EXPECT_EQ(mouse_st.mouse_present, 0xFF);
    // A driver that needs a few resets is taken; one that never answers
    // in five is not.
    mousedrv_slow_resets(4);
    EXPECT_EQ(mouse_init(), 0xFF);
    mousedrv_slow_resets(5);
    EXPECT_EQ(mouse_init(), 0);
    EXPECT_EQ(mouse_st.mouse_buttons, 0);
    mousedrv_slow_resets(0);

    // A vector that points at an IRET is no mouse, and the driver is not
    // called: the position set before stays (a reset would centre it).
    int33(0x04, 100, 50);
    pc_isr old_isr = pc_getvect(0x33);
    pc_setvect(0x33, not_a_driver);
    EXPECT_EQ(mouse_init(), 0);
    mouse_setpos(300, 150); // no driver: nothing happens
    EXPECT_EQ(mouse_poll(), 0);
    pc_setvect(0x33, old_isr);
    pc_regs r = int33(0x03);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 50);
    pc_setvect(0x33, nullptr);
    EXPECT_EQ(mouse_init(), 0);
    pc_setvect(0x33, old_isr);
    EXPECT_EQ(mouse_init(), 0xFF);
}

TEST_F(MouseTest, WrappersPassTheirRegisters)
{
    mouse_setpos(200, 80);
    EXPECT_EQ(mouse_st.mouse_x, 200);
    mouse_poll();
    EXPECT_EQ(mouse_st.mouse_x, 200);
    EXPECT_EQ(mouse_st.mouse_y, 80);
    mouse_setrange(10, 20, 300, 150);
    mouse_setpos(0, 0);
    mouse_poll();
    EXPECT_EQ(mouse_st.mouse_x, 10);
    EXPECT_EQ(mouse_st.mouse_y, 20);
    mouse_setrange(0, 0, 639, 199);

    // Relative polling adds the motion and keeps the pointer (the 8 x 9
    // arrow once mouse_vga_on has run) inside 640 x 480.
    mouse_vga_on(0, 0);
    mouse_vga_off();
    pc_queue(EV_MOUSE, 0, 0);
    mouse_mickeys();
    mouse_setpos(600, 100);
    pc_queue(EV_MOUSE, 100, 0); // 200 units right
    mouse_poll_rel();
    EXPECT_EQ(mouse_st.mouse_x, 632);
    EXPECT_EQ(mouse_st.mouse_y, 100);
    pc_queue(EV_MOUSE, 0, 0);
    mouse_poll_rel();
    EXPECT_EQ(mouse_st.mouse_x, 432);

    mouse_setsens(); // the triple read at detection goes back unchanged
    pc_regs r{};
    r.ax = 0x1B;
    pc_int86(0x33, &r);
    EXPECT_EQ(r.bx, 50);
}

TEST_F(MouseTest, ArrowDrawsAndHidesByteForByte)
{
    pc_queue(EV_MOUSE, 100, 50);
    mouse_vga_on(0, 0);
    ASSERT_NE(mouse_st.mouse_vga_savebuf, nullptr);
    // top-left of the arrow at the pointer's pixel; transparent pixels kept
    EXPECT_EQ(at(100, 50), 8);
    EXPECT_EQ(at(101, 51), 15);
    EXPECT_EQ(at(107, 50), before[50 * 320 + 107]);
    EXPECT_EQ(at(107, 58), 8);
    mouse_vga(); // drawn already: no second copy saved
    mouse_vga_hide();
    EXPECT_TRUE(screen_unchanged());
    mouse_vga_hide(); // hidden already: nothing written
    EXPECT_TRUE(screen_unchanged());

    // Moving redraws at the new place only.
    mouse_vga();
    pc_queue(EV_MOUSE, 20, 30);
    mouse_vga_update();
    EXPECT_EQ(at(100, 50), before[50 * 320 + 100]);
    EXPECT_EQ(at(20, 30), 8);
    // never off the screen: at the right and bottom edges the arrow sits
    // 8 and 9 pixels in
    pc_queue(EV_MOUSE, 319, 199);
    mouse_vga_update();
    EXPECT_EQ(at(312, 191), 8);
    EXPECT_EQ(at(319, 199), 8);
    mouse_vga_moveto(40, 60);
    EXPECT_EQ(mouse_st.mouse_x, 80);
    EXPECT_EQ(at(40, 60), 8);
    mouse_vga_off();
    EXPECT_TRUE(screen_unchanged());
}

TEST_F(MouseTest, ShapesAndTheirLimit)
{
    // A 2 x 1 shape of colour 9 in place of the arrow, then back.
    static const uint8_t small[] = {2, 0, 1, 0, 9, 9};
    pc_queue(EV_MOUSE, 10, 10);
    mouse_vga_on(0, 0);
    mouse_vga_setshape(small);
    EXPECT_EQ(at(10, 10), 9);
    EXPECT_EQ(at(10, 11), before[11 * 320 + 10]);
    mouse_vga_setshape(mouse_vga_arrow());
    mouse_vga_off();
    EXPECT_TRUE(screen_unchanged());

    // A pointer of more than 400 pixels ends the program at its next draw.
    static uint8_t big[4 + 21 * 20] = {21, 0, 20, 0};
    EXPECT_EXIT(
        {
            dup2(2, 1); // the exit path prints on standard output
            mouse_vga_on(0, 0);
            mouse_vga_setshape(big);
        },
        ::testing::ExitedWithCode(105), "clue:'mouse_vga: mouse too big'");
    // No memory for the save buffer.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            pc_free(mouse_st.mouse_vga_savebuf); // as if it had never been made
            mouse_st.mouse_vga_savebuf = nullptr;
            pc_mem_fail_after(0);
            mouse_vga_on(0, 0);
        },
        ::testing::ExitedWithCode(10), "no mem\nclue:'mouse_vga_savebuf'");
}

TEST_F(MouseTest, KeyPollTurnsPressesIntoKeys)
{
    mouse_vga_on(0, 0);
    kbd_flush();
    EXPECT_EQ(mouse_vga_keypoll(), 0);
    pc_queue(EV_BUTTON, 0, 1);
    EXPECT_EQ(mouse_vga_keypoll(), 1);
    EXPECT_EQ(kbd_getkey(), 13);
    // held: no stream of Enters
    EXPECT_EQ(mouse_vga_keypoll(), 0);
    EXPECT_EQ(mouse_vga_keypoll(), 0);
    pc_queue(EV_BUTTON, 0, 0);
    EXPECT_EQ(mouse_vga_keypoll(), 0);
    pc_queue(EV_BUTTON, 1, 1);
    EXPECT_EQ(mouse_vga_keypoll(), 1);
    EXPECT_EQ(kbd_getkey(), 27);
    pc_queue(EV_BUTTON, 1, 0);
    mouse_set_key_left(316);
    pc_queue(EV_BUTTON, 0, 1);
    pc_queue(EV_BUTTON, 0, 0); // a click between two polls still counts
    EXPECT_EQ(mouse_vga_keypoll(), 1);
    EXPECT_EQ(kbd_getkey(), 316);
    mouse_set_key_left(13);
    // a BIOS key is reported as waiting
    pc_queue_key(0x1C, true);
    pc_queue_key(0x1C, false);
    EXPECT_EQ(mouse_vga_keypoll(), 1);
    EXPECT_EQ(kbd_getkey(), 13);
    EXPECT_FALSE(kbd_hit());
    mouse_vga_off();
}

TEST_F(MouseTest, ClickedIsTheEdgeOfAPress)
{
    pc_queue(EV_BUTTON, 0, 1);
    mouse_poll();
    EXPECT_EQ(mouse_clicked(), 1);
    mouse_poll();
    EXPECT_EQ(mouse_clicked(), 0); // held
    pc_queue(EV_BUTTON, 1, 1);
    mouse_poll();
    EXPECT_EQ(mouse_clicked(), 2);
    pc_queue(EV_BUTTON, 0, 0);
    pc_queue(EV_BUTTON, 1, 0);
    mouse_poll();
    EXPECT_EQ(mouse_clicked(), 0);
}

TEST_F(MouseTest, TitlePointerGoesThroughTheFrame)
{
    // Shape 11: a 3 x 2 block of colour 11, hot spot top-left.
    std::vector<uint8_t> block(8 + 6, 11);
    SHAPE *s = reinterpret_cast<SHAPE *>(block.data());
    s->hx = 0;
    s->hy = 0;
    s->w = 3;
    s->h = 2;
    std::vector<SHAPE *> slots(12, nullptr);
    slots[11] = s;
    artlist old_art = gbl_art;
    gbl_art = artlist{1, 1, 12, slots.data()};

    vdr_background_new();
    memset(vdr_st.vdr_background, 5, VGA_BYTES);
    vdr_clear(0);
    mouse_setpos(2 * 50, 40);
    mouse_title_show();
    EXPECT_EQ(vdr_st.vdr_frame[40 * 320 + 50], 11);
    EXPECT_EQ(vdr_st.vdr_frame[41 * 320 + 52], 11);
    mouse_title_show(); // counted, not drawn again
    mouse_title_hide();
    EXPECT_EQ(vdr_st.vdr_frame[40 * 320 + 50], 11);
    pc_queue(EV_MOUSE, 60, 45);
    mouse_title_track();
    EXPECT_EQ(vdr_st.vdr_frame[40 * 320 + 50], 5);
    EXPECT_EQ(vdr_st.vdr_frame[45 * 320 + 60], 11);
    mouse_title_hide();
    EXPECT_EQ(vdr_st.vdr_frame[45 * 320 + 60], 5);
    for (int i = 0; i < VGA_BYTES; i++)
        ASSERT_EQ(vdr_st.vdr_frame[i], 5) << i;
    gbl_art = old_art;
}

} // namespace
