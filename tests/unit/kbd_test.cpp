// The keyboard handler and the BIOS key buffer of the virtual PC.
#include "input/kbd.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/script.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Lets queued input reach the program, as a poll point does.
void settle()
{
    pc_ticks_peek();
}

int ctrl_c_seen;
void count_ctrl_c()
{
    ctrl_c_seen++;
}

// Whatever a test leaves of the handler and its table goes with it.
class Keyboard : public ::testing::Test {
  protected:
    void TearDown() override
    {
        kbd_remove();
        memset((void *)kbd_st.kbd_table, 0, sizeof kbd_st.kbd_table);
    }
};

TEST_F(Keyboard, HandlerKeepsDownAndPressedBits)
{
    kbd_install();
    pc_queue_key(0xE048, true); // grey Up: E0 prefix, then 48h
    settle();
    EXPECT_EQ(KBD_DOWN | KBD_PRESSED, kbd_st.kbd_table[SC_UP]);
    EXPECT_EQ(0, kbd_st.kbd_table[0x60]); // E0h reads as a release of 60h
    pc_queue_key(0xE048, true);           // typematic repeat
    settle();
    EXPECT_EQ(KBD_DOWN | KBD_PRESSED, kbd_st.kbd_table[SC_UP]);
    kbd_st.kbd_table[SC_UP] = KBD_DOWN; // a reader took the press
    pc_queue_key(0xE048, false);
    settle();
    EXPECT_EQ(0, kbd_st.kbd_table[SC_UP]);
    // Pressed and released between two frames: pressed, not down.
    pc_queue_key(SC_P, true);
    pc_queue_key(SC_P, false);
    settle();
    EXPECT_EQ(KBD_PRESSED, kbd_st.kbd_table[SC_P]);
    // Nothing reached the BIOS meanwhile.
    EXPECT_FALSE(kbd_hit());
    kbd_remove();
}

TEST_F(Keyboard, ScrollLockTakesTheHandlerOut)
{
    kbd_install();
    pc_queue_key(SC_LEFT, true);
    pc_queue_key(SC_SCROLL, true);
    pc_queue_key(SC_LEFT, false);
    settle();
    EXPECT_EQ(KBD_DOWN | KBD_PRESSED, kbd_st.kbd_table[SC_LEFT]); // stays marked down
    EXPECT_EQ(pc_bios_kbd_isr, pc_getvect(9));
    kbd_install(); // clears the table
    EXPECT_EQ(0, kbd_st.kbd_table[SC_LEFT]);
    kbd_remove();
    pc_queue_key(SC_SCROLL, false);
    settle();
    kbd_flush();
}

TEST_F(Keyboard, GetkeyReadsTheBiosBuffer)
{
    kbd_install();
    kbd_setkey(999);
    EXPECT_EQ(999, kbd_getkey()); // pending key: handler untouched
    EXPECT_NE(pc_bios_kbd_isr, pc_getvect(9));

    // kbd_getkey takes the handler out, so keys typed now reach the BIOS.
    kbd_remove();
    pc_queue_key(0x1C, true); // Enter
    pc_queue_key(0x1C, false);
    pc_queue_key(SC_F1, true);
    pc_queue_key(SC_F1, false);
    pc_queue_key(0xE048, true); // grey Up: 224 then the scan code
    pc_queue_key(0xE048, false);
    pc_queue_key(0x1D, true); // Ctrl+C: DOS takes it and raises 23h
    pc_queue_key(0x2E, true);
    pc_queue_key(0x2E, false);
    pc_queue_key(0x1D, false);
    pc_queue(EV_TEXT, 'a'); // typed text comes from the host's layout
    settle();
    pc_isr dos_ctrl_c = pc_getvect(0x23);
    ctrl_c_seen = 0;
    pc_setvect(0x23, count_ctrl_c);
    EXPECT_EQ(13, kbd_getkey());
    EXPECT_EQ(KEY_F1, kbd_getkey());
    EXPECT_EQ(256 + SC_UP, kbd_getkey());
    EXPECT_EQ(0, ctrl_c_seen);
    EXPECT_EQ('a', kbd_getkey());
    EXPECT_EQ(1, ctrl_c_seen);
    EXPECT_FALSE(kbd_hit());

    // Ctrl+Break goes through 1Bh, whose DOS handler makes the next
    // console call raise 23h too.
    pc_queue_key(0x1D, true);
    pc_queue_key(0x46, true);
    pc_queue_key(0x46, false);
    pc_queue_key(0x1D, false);
    settle();
    EXPECT_FALSE(kbd_hit());
    EXPECT_EQ(2, ctrl_c_seen);
    pc_setvect(0x23, dos_ctrl_c);
}

// A host that gets a key's press and its release between two frames (a
// tap of a few milliseconds) must not lose it: the game reads whether the
// key is down once a frame.  Each frame here is a wait for the next tick,
// as the game's frame loop does; the keys come from a script, which the
// machine lets in as it does the window's input.
TEST_F(Keyboard, ATapWithinOneTickIsDownForOneFrame)
{
    kbd_install();
    pc_ticks();
    uint32_t start = pc_ticks(); // at the start of a tick: frame n runs at tick start + 1 + n
    FILE *f = pc_fopen("kbdtap.script", "wt");
    ASSERT_TRUE(f);
    // Up (grey) and Left tapped within a tick, Right held over two ticks,
    // Down tapped twice within one tick.
    fprintf(f,
            "wait %u\npress up\nwait 3\npress left\nwait 3\ndown right\nwait 2\nup right\nwait 3\n"
            "press down\npress down\nwait 5\n",
            start + 2);
    fclose(f);
    script_load("kbdtap.script", video_display());
    const uint8_t keys[] = {SC_UP, SC_LEFT, SC_RIGHT, SC_DOWN};
    std::string seen[4];
    for (int frame = 0; frame < 20; frame++) {
        pc_ticks();
        for (int k = 0; k < 4; k++)
            seen[k] += kbd_st.kbd_table[keys[k]] & KBD_DOWN ? '#' : '.';
    }
    EXPECT_EQ(".#..................", seen[0]);
    EXPECT_EQ("....#...............", seen[1]);
    EXPECT_EQ(".......##...........", seen[2]);
    EXPECT_EQ("............##......", seen[3]); // down; up and down again at the next tick; up
    EXPECT_FALSE(script_active());
    kbd_remove();
    pc_remove("kbdtap.script");
}

} // namespace
