// pad.cpp - game controllers turned into arrow keys, Enter, Esc, P and F10.
//
// The keys a pad gives are worked out afresh from the state of all pads
// after each change, and only the differences are sent: so a direction
// held on the d-pad and the stick at once, or on two pads, is one key,
// and a pad pulled out lets go of exactly what it held.
#include "platform/pad.h"
#include "platform/keytable.h"
#include "platform/machine.h"

namespace {

constexpr uint16_t SC1_UP = 0xE048, SC1_DOWN = 0xE050, SC1_LEFT = 0xE04B, SC1_RIGHT = 0xE04D, SC1_P = 0x19;
constexpr uint8_t SCAN_E0 = 0xE0, SCAN_BREAK = 0x80;

// The keys a pad can hold, one bit each in a key mask.
enum pad_key : uint8_t { PK_UP, PK_DOWN, PK_LEFT, PK_RIGHT, PK_ENTER, PK_ESC, PK_P, PK_F10, PK_KEYS };
constexpr uint16_t pad_key_code[PK_KEYS] = {SC1_UP, SC1_DOWN, SC1_LEFT, SC1_RIGHT, SC1_ENTER, SC1_ESC, SC1_P, SC1_F10};
// The key of each button, in pad_control order.
constexpr pad_key control_key[PAD_CONTROLS] = {PK_ENTER, PK_ESC, PK_P, PK_F10, PK_UP, PK_DOWN, PK_LEFT, PK_RIGHT};

constexpr int NO_DIR = -1;

// One pad as the mapping follows it.
struct pad_slot {
    bool used;       // a pad is attached here
    int32_t id;      // the window's id for it
    uint8_t buttons; // key mask of the buttons held
    int x, y;        // left stick, -32768..32767, y negative up
    int stick;       // the pad_key the stick holds, or NO_DIR
};

// Every pad attached.
struct pad_state {
    pad_slot slots[PAD_MAX]; // free slots have used false
};

pad_state P;

pad_slot *find(int32_t id)
{
    for (pad_slot &s : P.slots)
        if (s.used && s.id == id)
            return &s;
    return nullptr;
}

// The keys held by all pads together.
uint8_t held_keys()
{
    uint8_t mask = 0;
    for (const pad_slot &s : P.slots)
        if (s.used)
            mask |= (uint8_t)(s.buttons | (s.stick == NO_DIR ? 0 : 1u << s.stick));
    return mask;
}

// How far the stick leans towards direction d (negative: away from it).
int lean(const pad_slot &s, int d)
{
    switch (d) {
    case PK_UP: return -s.y;
    case PK_DOWN: return s.y;
    case PK_LEFT: return -s.x;
    default: return s.x;
    }
}

// A deflection is one key: the axis leaning furthest, once past the press
// mark.  The key held stays until its lean falls under the release mark,
// or the other axis leans further and past the press mark (a quarter turn
// of the stick).
int stick_dir(const pad_slot &s)
{
    int best = NO_DIR, best_lean = PAD_STICK_PRESS - 1;
    for (int d = PK_UP; d <= PK_RIGHT; d++)
        if (lean(s, d) > best_lean) {
            best = d;
            best_lean = lean(s, d);
        }
    bool keep = s.stick != NO_DIR && lean(s, s.stick) >= PAD_STICK_RELEASE;
    if (keep && (best == NO_DIR || lean(s, s.stick) >= best_lean))
        return s.stick;
    return best;
}

void send(uint16_t code, bool down, pc_evqueue *q)
{
    if (code & SC1_E0)
        q->push(EV_SCAN, SCAN_E0, 0);
    q->push(EV_SCAN, (code & 0x7F) | (down ? 0 : SCAN_BREAK), 0);
}

// Sends what changed from the keys held before.
void send_changes(uint8_t before, pc_evqueue *q)
{
    uint8_t after = held_keys();
    for (int k = 0; k < PK_KEYS; k++)
        if ((before & ~after) & (1u << k))
            send(pad_key_code[k], false, q);
    for (int k = 0; k < PK_KEYS; k++)
        if ((after & ~before) & (1u << k))
            send(pad_key_code[k], true, q);
}

} // namespace

void pad_attach(int32_t id)
{
    if (find(id))
        return;
    for (pad_slot &s : P.slots)
        if (!s.used) {
            s = {true, id, 0, 0, 0, NO_DIR};
            return;
        }
}

void pad_detach(int32_t id, pc_evqueue *q)
{
    pad_slot *s = find(id);
    if (!s)
        return;
    uint8_t before = held_keys();
    s->used = false;
    send_changes(before, q);
}

void pad_button(int32_t id, pad_control c, bool down, pc_evqueue *q)
{
    pad_slot *s = find(id);
    if (!s || c >= PAD_CONTROLS)
        return;
    uint8_t before = held_keys();
    uint8_t bit = (uint8_t)(1u << control_key[c]);
    s->buttons = (uint8_t)(down ? s->buttons | bit : s->buttons & ~bit);
    send_changes(before, q);
}

void pad_axis_moved(int32_t id, pad_axis a, int value, pc_evqueue *q)
{
    pad_slot *s = find(id);
    if (!s)
        return;
    uint8_t before = held_keys();
    // -32768 leans as far as 32767 does.
    value = value < -32767 ? -32767 : value > 32767 ? 32767 : value;
    (a == PAD_LEFT_X ? s->x : s->y) = value;
    s->stick = stick_dir(*s);
    send_changes(before, q);
}

void pad_reset()
{
    P = {};
}
