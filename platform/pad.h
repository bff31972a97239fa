// pad.h - game controllers as keys: the d-pad and the left stick are the
// arrow keys, A is Enter, B is Esc, Start is P and Back is F10.  Pads arrive
// as keyboard scan codes, so every screen that reads keys (play, the title,
// the pause, the hall of fame, help) works with one.  The mapping knows
// nothing of SDL: the window translates its controller events into these
// calls.  Nothing outside platform/ includes this.
#pragma once
#include <cstdint>

struct pc_evqueue;

// The controls the mapping knows; others do nothing.
enum pad_control : uint8_t {
    PAD_A,
    PAD_B,
    PAD_START,
    PAD_BACK,
    PAD_DPAD_UP,
    PAD_DPAD_DOWN,
    PAD_DPAD_LEFT,
    PAD_DPAD_RIGHT,
    PAD_CONTROLS
};
enum pad_axis : uint8_t { PAD_LEFT_X, PAD_LEFT_Y };

// How far the stick must lean before it counts as a key down, and how far
// back towards the centre it must come before that key goes up again (of
// 32767): the gap between them keeps a stick held near the edge from
// chattering.
constexpr int PAD_STICK_PRESS = 13107;  // 40%
constexpr int PAD_STICK_RELEASE = 8192; // 25%
// Pads followed at once; more are ignored until one leaves.
constexpr int PAD_MAX = 8;

// Each call puts the scan bytes of the keys that went down or up into q, as
// EV_SCAN events whose character the BIOS takes from the key table (the
// window types no text for a pad): first every key released, then every
// key pressed.  A key held by several controls or pads stays down until the
// last lets go.  Pads are named by the window's id for them.

// The window found a pad (plugged in, or there at start).
void pad_attach(int32_t id);
// The pad left: whatever it held goes up.
void pad_detach(int32_t id, pc_evqueue *q);
// A button of a pad went down or up.
void pad_button(int32_t id, pad_control c, bool down, pc_evqueue *q);
// An axis of a pad's left stick moved; value -32768..32767, negative is
// left or up.
void pad_axis_moved(int32_t id, pad_axis a, int value, pc_evqueue *q);
// Forgets every pad without releasing anything (tests start clean).
void pad_reset();
