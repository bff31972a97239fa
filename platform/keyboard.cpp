// keyboard.cpp - the keyboard controller's port 60h and the BIOS keyboard:
// the default handler in vector 9 that turns scan codes into key codes
// (scan code in the high byte, character in the low byte) and the
// 15-key buffer that getch and kbhit read.
//
// A window types printable characters itself, from the user's layout, and
// they arrive as text; a script or a test only presses keys, and then the
// handler finds the character in the key table as a US keyboard gives it.
#include "platform/devices.h"
#include "platform/keytable.h"
#include "platform/machine.h"

namespace {

constexpr int KBBUF_SIZE = 16; // one slot stays free: the BIOS buffer holds 15 keys
constexpr uint8_t VEC_KEYBOARD = 0x09, VEC_CTRL_BREAK = 0x1B, VEC_CTRL_C = 0x23;
constexpr uint8_t CHAR_CTRL_C = 0x03;
constexpr uint16_t PORT_DATA = 0x60;
constexpr uint8_t SCAN_E0 = 0xE0, SCAN_BREAK = 0x80;
constexpr uint8_t CHAR_EXTENDED = 0x00, CHAR_GREY = 0xE0; // low byte of keys without a character
constexpr uint16_t NO_KEY = 0xFFFF;

// The keyboard and the BIOS's view of it.
struct keyboard_state {
    uint8_t port60;             // last scan byte
    bool host_types;            // the host sends this key's character as text
    uint16_t buf[KBBUF_SIZE];   // BIOS key buffer: scan << 8 | char
    int head, tail;             //   ring indices
    int second = -1;            // scan code getch returns next, -1 none
    bool sh_l, sh_r, ctrl, alt; // shift states the handler keeps
    bool e0;                    // the last byte was the E0 prefix
    uint8_t last_make;          // scan of the last make, so typed text can follow it
    uint32_t kbhit_gen;         // sleep count when kbhit last found nothing
    bool break_pending;         // Ctrl-Break seen by DOS's handler, not yet acted on
};

keyboard_state K;

void push(uint16_t code)
{
    int next = (K.tail + 1) % KBBUF_SIZE;
    if (next == K.head)
        return; // full: the BIOS beeps and drops it
    K.buf[K.tail] = code;
    K.tail = next;
}

// DOS's own Ctrl-Break handler: it only notes the break, and the next
// console call acts on it.
void dos_break()
{
    K.break_pending = true;
}

// What DOS does at a console call: a Ctrl-Break noted, or a Ctrl-C at the
// head of the key buffer, is taken away and raises interrupt 23h.
void check_break()
{
    bool ctrl_c = K.second < 0 && K.head != K.tail && (K.buf[K.head] & 0xFF) == CHAR_CTRL_C;
    if (!K.break_pending && !ctrl_c)
        return;
    K.break_pending = false;
    if (ctrl_c)
        K.head = (K.head + 1) % KBBUF_SIZE;
    machine_int(VEC_CTRL_C);
}

bool buffered()
{
    return K.second >= 0 || K.head != K.tail;
}

int on_scan(const pc_event &e)
{
    K.port60 = (uint8_t)e.a;
    K.host_types = e.b != 0;
    return VEC_KEYBOARD;
}

int on_text(const pc_event &e)
{
    if (pc_getvect(VEC_KEYBOARD) == pc_bios_kbd_isr && !K.ctrl && !K.alt)
        push((uint16_t)(K.last_make << 8 | (e.a & 0xFF)));
    return -1;
}

uint8_t port_in(uint16_t)
{
    return K.port60;
}

const pc_port_handler data_port = {PORT_DATA, PORT_DATA, port_in, nullptr};

bool is_function_key(uint8_t sc)
{
    return (sc >= SC1_F1 && sc <= SC1_F10) || sc == SC1_F11 || sc == SC1_F12;
}

// Ctrl with the cursor keys: Left, Right, End, PgDn, Home, PgUp.
struct ctrl_move {
    uint8_t sc, code;
};
const ctrl_move ctrl_moves[] = {{0x4B, 0x73}, {0x4D, 0x74}, {0x4F, 0x75}, {0x51, 0x76}, {0x47, 0x77}, {0x49, 0x84}};

// The key code the BIOS stores for a make code, NO_KEY for none.
uint16_t bios_code(uint8_t sc, bool grey)
{
    const pc_key *k = key_by_code(grey ? (uint16_t)(SC1_E0 | sc) : sc);
    bool shift = K.sh_l || K.sh_r;
    bool letter = k && k->plain >= 'a' && k->plain <= 'z';
    if (K.ctrl && sc == SC1_SCROLL)
        return NO_KEY; // Ctrl-Break: the handler raises 1Bh instead
    if (K.ctrl && letter)
        return (uint16_t)(sc << 8 | (k->plain - 'a' + 1));
    if (K.alt && letter)
        return (uint16_t)(sc << 8 | CHAR_EXTENDED);
    if (k && k->plain && k->plain < ' ')
        return (uint16_t)(sc << 8 | k->plain); // Esc, Backspace, Tab, Enter
    if (is_function_key(sc)) {
        uint8_t s = sc;
        if (shift) // Shift+F1..F10 are 54h..5Dh, Shift+F11 and F12 87h and 88h
            s = sc <= SC1_F10 ? (uint8_t)(sc + 0x19) : (uint8_t)(sc + 0x30);
        return (uint16_t)(s << 8 | CHAR_EXTENDED);
    }
    for (const ctrl_move &m : ctrl_moves)
        if (K.ctrl && sc == m.sc) // Ctrl with a cursor key has a code of its own
            return (uint16_t)(m.code << 8 | (grey ? CHAR_GREY : CHAR_EXTENDED));
    if (k && !k->plain && k->shifted && !grey) // the keypad with Num Lock off
        return (uint16_t)(sc << 8 | CHAR_EXTENDED);
    if (grey && k && !k->plain)
        return (uint16_t)(sc << 8 | CHAR_GREY); // the grey cursor keys
    if (k && k->plain && !K.host_types)
        return (uint16_t)(sc << 8 | (shift ? k->shifted : k->plain));
    return NO_KEY;
}

} // namespace

void keyboard_boot()
{
    pc_setvect(VEC_KEYBOARD, pc_bios_kbd_isr);
    pc_setvect(VEC_CTRL_BREAK, dos_break);
    machine_plug_ports(&data_port);
    machine_plug_input(EV_SCAN, on_scan);
    machine_plug_input(EV_TEXT, on_text);
}

void pc_bios_kbd_isr()
{
    uint8_t c = K.port60;
    if (c == SCAN_E0) {
        K.e0 = true;
        return;
    }
    bool grey = K.e0;
    K.e0 = false;
    bool up = c & SCAN_BREAK;
    uint8_t sc = c & ~SCAN_BREAK;
    switch (sc) {
    case SC1_LSHIFT: K.sh_l = !up; break;
    case SC1_RSHIFT: K.sh_r = !up; break;
    case SC1_CTRL: K.ctrl = !up; break;
    case SC1_ALT: K.alt = !up; break;
    default: break;
    }
    if (up)
        return;
    K.last_make = sc;
    if (K.ctrl && sc == SC1_SCROLL) {
        machine_int(VEC_CTRL_BREAK);
        return;
    }
    uint16_t code = bios_code(sc, grey);
    if (code != NO_KEY)
        push(code);
}

int pc_kbhit()
{
    machine_poll();
    check_break();
    if (buffered())
        return 1;
    // Nothing twice with no sleep between: let time run a little.
    if (K.kbhit_gen == machine_sleep_gen())
        machine_wait_until(machine_next_retrace(machine_now_us()));
    K.kbhit_gen = machine_sleep_gen();
    check_break();
    return buffered();
}

int pc_getch()
{
    if (K.second >= 0) {
        int c = K.second;
        K.second = -1;
        return c;
    }
    machine_poll();
    check_break();
    while (K.head == K.tail) {
        // Keys come in at the start of a tick.
        machine_wait_until(pc_tick_start_us((uint64_t)machine_ticks_now() + 1));
        check_break();
    }
    uint16_t k = K.buf[K.head];
    K.head = (K.head + 1) % KBBUF_SIZE;
    int c = k & 0xFF;
    if (c == CHAR_EXTENDED || c == CHAR_GREY)
        K.second = k >> 8;
    return c;
}
