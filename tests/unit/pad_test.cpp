// Game controllers as keys: which scan bytes each change of a pad sends.
#include "platform/machine.h"
#include "platform/pad.h"
#include "platform/pc.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace {

// One change of a pad, as the window reports it.
struct pad_step {
    enum { BUTTON, AXIS, ATTACH, DETACH } what;
    int32_t pad;
    int control; // pad_control or pad_axis
    int value;   // down (0/1) or the axis value
};

pad_step btn(int32_t pad, pad_control c, bool down)
{
    return {pad_step::BUTTON, pad, c, down};
}
pad_step axis(int32_t pad, pad_axis a, int v)
{
    return {pad_step::AXIS, pad, a, v};
}

// Runs the steps on pads 1 and 2 and returns the scan bytes sent.  Every
// byte must leave the character to the BIOS (b = 0).
std::vector<int> run(std::initializer_list<pad_step> steps)
{
    pad_reset();
    pad_attach(1);
    pad_attach(2);
    pc_evqueue q{};
    for (const pad_step &s : steps) {
        switch (s.what) {
        case pad_step::BUTTON: pad_button(s.pad, (pad_control)s.control, s.value != 0, &q); break;
        case pad_step::AXIS: pad_axis_moved(s.pad, (pad_axis)s.control, s.value, &q); break;
        case pad_step::ATTACH: pad_attach(s.pad); break;
        case pad_step::DETACH: pad_detach(s.pad, &q); break;
        }
    }
    std::vector<int> bytes;
    while (!q.empty()) {
        pc_event e = q.pop();
        EXPECT_EQ(EV_SCAN, e.kind);
        EXPECT_EQ(0, e.b) << "a pad key must not wait for host text";
        bytes.push_back(e.a);
    }
    return bytes;
}

using bytes = std::vector<int>;

// Each button pressed and let go: the make and break codes of its key,
// the d-pad's as the grey arrow keys.
TEST(Pad, EachButtonIsItsKey)
{
    const struct {
        pad_control button;
        bytes sent;
    } cases[] = {
        {PAD_A, {0x1C, 0x9C}},                      // Enter
        {PAD_B, {0x01, 0x81}},                      // Esc
        {PAD_START, {0x19, 0x99}},                  // P
        {PAD_BACK, {0x44, 0xC4}},                   // F10
        {PAD_DPAD_UP, {0xE0, 0x48, 0xE0, 0xC8}},    // grey Up
        {PAD_DPAD_DOWN, {0xE0, 0x50, 0xE0, 0xD0}},  // grey Down
        {PAD_DPAD_LEFT, {0xE0, 0x4B, 0xE0, 0xCB}},  // grey Left
        {PAD_DPAD_RIGHT, {0xE0, 0x4D, 0xE0, 0xCD}}, // grey Right
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(c.sent, run({btn(1, c.button, true), btn(1, c.button, false)}));
    }
}

TEST(Pad, StickDeflectionIsOneKeyWithDeadZoneAndHysteresis)
{
    const int press = PAD_STICK_PRESS, release = PAD_STICK_RELEASE;
    // Inside the dead zone: nothing.
    EXPECT_EQ(bytes{}, run({axis(1, PAD_LEFT_Y, -(press - 1)), axis(1, PAD_LEFT_X, press - 1)}));
    // Past the press mark: one make however far and however long it leans;
    // back between the marks it stays down; under the release mark it goes up.
    EXPECT_EQ((bytes{0xE0, 0x48, 0xE0, 0xC8}),
              run({axis(1, PAD_LEFT_Y, -press), axis(1, PAD_LEFT_Y, -32768), axis(1, PAD_LEFT_Y, -20000),
                   axis(1, PAD_LEFT_Y, -release), axis(1, PAD_LEFT_Y, -(release - 1)), axis(1, PAD_LEFT_Y, 0)}));
    // Wobbling between the marks after a release presses nothing again.
    EXPECT_EQ((bytes{0xE0, 0x4D, 0xE0, 0xCD}), run({axis(1, PAD_LEFT_X, press), axis(1, PAD_LEFT_X, release - 1),
                                                    axis(1, PAD_LEFT_X, press - 1), axis(1, PAD_LEFT_X, release)}));
    // A diagonal is one key, the axis leaning furthest; the other axis
    // leaning further later turns it (the old key goes up first).
    EXPECT_EQ((bytes{0xE0, 0x50, 0xE0, 0xD0, 0xE0, 0x4B}),
              run({axis(1, PAD_LEFT_Y, 20000), axis(1, PAD_LEFT_X, -15000), axis(1, PAD_LEFT_X, -25000)}));
    // Straight through the centre from one side to the other.
    EXPECT_EQ((bytes{0xE0, 0x4B, 0xE0, 0xCB, 0xE0, 0x4D}),
              run({axis(1, PAD_LEFT_X, -32768), axis(1, PAD_LEFT_X, 32767)}));
}

TEST(Pad, AKeyHeldTwiceGoesUpWithTheLastHolder)
{
    // The d-pad and the stick of one pad.
    EXPECT_EQ((bytes{0xE0, 0x48, 0xE0, 0xC8}), run({btn(1, PAD_DPAD_UP, true), axis(1, PAD_LEFT_Y, -30000),
                                                    btn(1, PAD_DPAD_UP, false), axis(1, PAD_LEFT_Y, 0)}));
    // Two pads.
    EXPECT_EQ((bytes{0x1C, 0x9C}),
              run({btn(1, PAD_A, true), btn(2, PAD_A, true), btn(1, PAD_A, false), btn(2, PAD_A, false)}));
}

TEST(Pad, UnpluggedPadLetsGoOfWhatItHeld)
{
    EXPECT_EQ((bytes{0x1C, 0xE0, 0x4B, 0xE0, 0xCB, 0x9C}), run({btn(1, PAD_A, true),
                                                                axis(1, PAD_LEFT_X, -30000),
                                                                {pad_step::DETACH, 1, 0, 0},
                                                                btn(1, PAD_B, true)})); // a gone pad is not heard
    // What another pad holds stays down.
    EXPECT_EQ((bytes{0x1C}), run({btn(1, PAD_A, true), btn(2, PAD_A, true), {pad_step::DETACH, 1, 0, 0}}));
    // Unknown pads are not heard; a pad plugged in again starts centred.
    EXPECT_EQ((bytes{0xE0, 0x4D, 0xE0, 0xCD, 0x01, 0x81}), run({btn(7, PAD_A, true),
                                                                axis(1, PAD_LEFT_X, 30000),
                                                                {pad_step::DETACH, 1, 0, 0},
                                                                {pad_step::ATTACH, 1, 0, 0},
                                                                axis(1, PAD_LEFT_Y, 0),
                                                                btn(1, PAD_B, true),
                                                                btn(1, PAD_B, false)}));
}

// The keys reach the BIOS with the characters the key table gives them: P
// pauses and goes on as a typed p does, although the window types no text
// for a pad.
TEST(Pad, BiosGetsTheCharactersFromTheKeyTable)
{
    pad_reset();
    pad_attach(5);
    pc_evqueue q{};
    pad_button(5, PAD_START, true, &q);
    pad_button(5, PAD_START, false, &q);
    pad_button(5, PAD_A, true, &q);
    pad_button(5, PAD_A, false, &q);
    pad_button(5, PAD_DPAD_LEFT, true, &q);
    pad_button(5, PAD_DPAD_LEFT, false, &q);
    while (!q.empty()) {
        pc_event e = q.pop();
        pc_queue(e.kind, e.a, e.b);
    }
    EXPECT_EQ('p', pc_getch());
    EXPECT_EQ(13, pc_getch());
    EXPECT_EQ(0xE0, pc_getch()); // grey Left: 224, then its scan code
    EXPECT_EQ(0x4B, pc_getch());
    EXPECT_FALSE(pc_kbhit());
}

} // namespace
