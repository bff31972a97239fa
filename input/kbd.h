// kbd.h - the keyboard: the interrupt handler that keeps the key table
// during play, and key-by-key reading through the BIOS elsewhere.
//
// The two exclude each other: while the handler is in vector 9 no key
// reaches the BIOS buffer, so kbd_getkey takes the handler out first and
// play puts it back with kbd_install.
#pragma once
#include <cstdint>

// Scan codes (set 1) the game reads.
enum {
    SC_ESC = 0x01,
    SC_P = 0x19,
    SC_F1 = 0x3B,
    SC_F2 = 0x3C,
    SC_F5 = 0x3F,
    SC_F9 = 0x43,
    SC_F10 = 0x44,
    SC_SCROLL = 0x46,
    SC_UP = 0x48,
    SC_LEFT = 0x4B,
    SC_RIGHT = 0x4D,
    SC_DOWN = 0x50,
};
enum { KBD_DOWN = 1, KBD_PRESSED = 2 }; // bits of a kbd_table entry

// Key codes of kbd_getkey: the character for keys that type one, 256 +
// scan code for the extended keys.
enum {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESC = 27,
    KEY_SPACE = 32,
    KEY_F1 = 315,
    KEY_F2 = 316,
    KEY_F3 = 317,
    KEY_F4 = 318,
    KEY_F5 = 319,
    KEY_F6 = 320,
    KEY_F7 = 321,
    KEY_F8 = 322,
    KEY_F9 = 323,
    KEY_F10 = 324,
    KEY_HOME = 327,
    KEY_UP = 328,
    KEY_PGUP = 329,
    KEY_LEFT = 331,
    KEY_RIGHT = 333,
    KEY_END = 335,
    KEY_DOWN = 336,
    KEY_PGDN = 337,
    KEY_CTRL_LEFT = 371,
    KEY_CTRL_RIGHT = 372,
};

// The module's state that the game reads.
struct kbd_state {
    volatile uint8_t kbd_table[128] = {}; // per scan code, KBD_DOWN | KBD_PRESSED, kept by kbd_isr
};
extern kbd_state kbd_st;

int16_t kbd_install();        // puts the handler in vector 9; clears the table
int16_t kbd_remove();         // gives vector 9 back; harmless when out
void kbd_isr();               // the vector-9 handler
int16_t kbd_getkey();         // next key: char code, or 256 + scan code
void kbd_setkey(int16_t key); // a key for the next kbd_getkey to return
int16_t kbd_hit();            // a key waits in the BIOS buffer
void kbd_flush();             // empties the BIOS buffer
