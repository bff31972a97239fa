// keytable.h - the one table of the PC keyboard's keys: set-1 scan code,
// the USB usage a host reports for the same key position, the browser's
// name for that position, the name input scripts use, and the characters a
// US layout gives.  The window's and the page's key mappings, the script
// parser and the BIOS keyboard handler all read it.
#pragma once
#include <cstdint>

struct pc_key {
    uint16_t code;    // set-1 make code; E0xxh for the grey keys that send an E0 prefix
    uint16_t usb;     // USB HID usage (keyboard page) of the same key, 0 for none
    const char *name; // the script's name, null for keys a script cannot name
    const char *web;  // the browser's KeyboardEvent.code of the same key
    uint8_t plain;    // US character unshifted, 0 for none
    uint8_t shifted;  // US character with Shift, 0 for none
};

// Set-1 codes the machine itself looks at (SC1_, apart from the
// character codes KEY_ of input/kbd.h).
constexpr uint16_t SC1_ESC = 0x01;
constexpr uint16_t SC1_ENTER = 0x1C;
constexpr uint16_t SC1_CTRL = 0x1D;
constexpr uint16_t SC1_LSHIFT = 0x2A;
constexpr uint16_t SC1_RSHIFT = 0x36;
constexpr uint16_t SC1_ALT = 0x38;
constexpr uint16_t SC1_F1 = 0x3B;
constexpr uint16_t SC1_F10 = 0x44;
constexpr uint16_t SC1_F11 = 0x57;
constexpr uint16_t SC1_F12 = 0x58;
constexpr uint16_t SC1_SCROLL = 0x46; // Ctrl+ScrollLock is Ctrl-Break
constexpr uint16_t SC1_E0 = 0xE000;   // the grey-key flag in a code

// The key with this set-1 code (E0 flag included), or null.
const pc_key *key_by_code(uint16_t code);
// The key a host reports with this USB usage, or null.
const pc_key *key_by_usb(uint16_t usb);
// The key a browser reports with this KeyboardEvent.code, or null.
const pc_key *key_by_web(const char *code);
// The key a script names, or null.
const pc_key *key_by_name(const char *name);
// The key that types c on a US layout, and whether it needs Shift; null
// when no key types it.
const pc_key *key_by_char(uint8_t c, bool *shift);
// Typed text, UTF-8, as the code page 437 characters a DOS program knows:
// printable ASCII and the Latin-1 letters the code page has; the rest is
// dropped.  Writes at most max bytes to out and returns how many.  The
// hosts call it for the text the user's keyboard layout typed.
int key_text_cp437(const char *utf8, uint8_t *out, int max);
