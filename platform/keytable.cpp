// keytable.cpp - the PC keyboard's keys, written once.
#include "platform/keytable.h"

#include <cstring>

namespace {

// clang-format off
const pc_key keys[] = {
    // code    usb   name         web              plain shifted
    {0x01,   0x29, "esc",        "Escape",         27,  27},
    {0x02,   0x1E, "1",          "Digit1",         '1', '!'},
    {0x03,   0x1F, "2",          "Digit2",         '2', '@'},
    {0x04,   0x20, "3",          "Digit3",         '3', '#'},
    {0x05,   0x21, "4",          "Digit4",         '4', '$'},
    {0x06,   0x22, "5",          "Digit5",         '5', '%'},
    {0x07,   0x23, "6",          "Digit6",         '6', '^'},
    {0x08,   0x24, "7",          "Digit7",         '7', '&'},
    {0x09,   0x25, "8",          "Digit8",         '8', '*'},
    {0x0A,   0x26, "9",          "Digit9",         '9', '('},
    {0x0B,   0x27, "0",          "Digit0",         '0', ')'},
    {0x0C,   0x2D, "minus",      "Minus",          '-', '_'},
    {0x0D,   0x2E, "equals",     "Equal",          '=', '+'},
    {0x0E,   0x2A, "backspace",  "Backspace",      8,   8},
    {0x0F,   0x2B, "tab",        "Tab",            9,   9},
    {0x10,   0x14, "q",          "KeyQ",           'q', 'Q'},
    {0x11,   0x1A, "w",          "KeyW",           'w', 'W'},
    {0x12,   0x08, "e",          "KeyE",           'e', 'E'},
    {0x13,   0x15, "r",          "KeyR",           'r', 'R'},
    {0x14,   0x17, "t",          "KeyT",           't', 'T'},
    {0x15,   0x1C, "y",          "KeyY",           'y', 'Y'},
    {0x16,   0x18, "u",          "KeyU",           'u', 'U'},
    {0x17,   0x0C, "i",          "KeyI",           'i', 'I'},
    {0x18,   0x12, "o",          "KeyO",           'o', 'O'},
    {0x19,   0x13, "p",          "KeyP",           'p', 'P'},
    {0x1A,   0x2F, "lbracket",   "BracketLeft",    '[', '{'},
    {0x1B,   0x30, "rbracket",   "BracketRight",   ']', '}'},
    {0x1C,   0x28, "enter",      "Enter",          13,  13},
    {0x1D,   0xE0, "ctrl",       "ControlLeft",    0,   0},
    {0x1E,   0x04, "a",          "KeyA",           'a', 'A'},
    {0x1F,   0x16, "s",          "KeyS",           's', 'S'},
    {0x20,   0x07, "d",          "KeyD",           'd', 'D'},
    {0x21,   0x09, "f",          "KeyF",           'f', 'F'},
    {0x22,   0x0A, "g",          "KeyG",           'g', 'G'},
    {0x23,   0x0B, "h",          "KeyH",           'h', 'H'},
    {0x24,   0x0D, "j",          "KeyJ",           'j', 'J'},
    {0x25,   0x0E, "k",          "KeyK",           'k', 'K'},
    {0x26,   0x0F, "l",          "KeyL",           'l', 'L'},
    {0x27,   0x33, "semicolon",  "Semicolon",      ';', ':'},
    {0x28,   0x34, "quote",      "Quote",          '\'', '"'},
    {0x29,   0x35, "backquote",  "Backquote",      '`', '~'},
    {0x2A,   0xE1, "lshift",     "ShiftLeft",      0,   0},
    {0x2B,   0x31, "backslash",  "Backslash",      '\\', '|'},
    {0x2C,   0x1D, "z",          "KeyZ",           'z', 'Z'},
    {0x2D,   0x1B, "x",          "KeyX",           'x', 'X'},
    {0x2E,   0x06, "c",          "KeyC",           'c', 'C'},
    {0x2F,   0x19, "v",          "KeyV",           'v', 'V'},
    {0x30,   0x05, "b",          "KeyB",           'b', 'B'},
    {0x31,   0x11, "n",          "KeyN",           'n', 'N'},
    {0x32,   0x10, "m",          "KeyM",           'm', 'M'},
    {0x33,   0x36, "comma",      "Comma",          ',', '<'},
    {0x34,   0x37, "period",     "Period",         '.', '>'},
    {0x35,   0x38, "slash",      "Slash",          '/', '?'},
    {0x36,   0xE5, "rshift",     "ShiftRight",     0,   0},
    {0x37,   0x55, "kpstar",     "NumpadMultiply", '*', '*'},
    {0x38,   0xE2, "alt",        "AltLeft",        0,   0},
    {0x39,   0x2C, "space",      "Space",          ' ', ' '},
    {0x3A,   0x39, "capslock",   "CapsLock",       0,   0},
    {0x3B,   0x3A, "f1",         "F1",             0,   0},
    {0x3C,   0x3B, "f2",         "F2",             0,   0},
    {0x3D,   0x3C, "f3",         "F3",             0,   0},
    {0x3E,   0x3D, "f4",         "F4",             0,   0},
    {0x3F,   0x3E, "f5",         "F5",             0,   0},
    {0x40,   0x3F, "f6",         "F6",             0,   0},
    {0x41,   0x40, "f7",         "F7",             0,   0},
    {0x42,   0x41, "f8",         "F8",             0,   0},
    {0x43,   0x42, "f9",         "F9",             0,   0},
    {0x44,   0x43, "f10",        "F10",            0,   0},
    {0x45,   0x53, "numlock",    "NumLock",        0,   0},
    {0x46,   0x47, "scrolllock", "ScrollLock",     0,   0},
    {0x47,   0x5F, "kp7",        "Numpad7",        0,   '7'},
    {0x48,   0x60, "kp8",        "Numpad8",        0,   '8'},
    {0x49,   0x61, "kp9",        "Numpad9",        0,   '9'},
    {0x4A,   0x56, "kpminus",    "NumpadSubtract", '-', '-'},
    {0x4B,   0x5C, "kp4",        "Numpad4",        0,   '4'},
    {0x4C,   0x5D, "kp5",        "Numpad5",        0,   '5'},
    {0x4D,   0x5E, "kp6",        "Numpad6",        0,   '6'},
    {0x4E,   0x57, "kpplus",     "NumpadAdd",      '+', '+'},
    {0x4F,   0x59, "kp1",        "Numpad1",        0,   '1'},
    {0x50,   0x5A, "kp2",        "Numpad2",        0,   '2'},
    {0x51,   0x5B, "kp3",        "Numpad3",        0,   '3'},
    {0x52,   0x62, "kp0",        "Numpad0",        0,   '0'},
    {0x53,   0x63, "kpperiod",   "NumpadDecimal",  0,   '.'},
    {0x56,   0x64, "oem102",     "IntlBackslash",  '\\', '|'},
    {0x57,   0x44, "f11",        "F11",            0,   0},
    {0x58,   0x45, "f12",        "F12",            0,   0},
    {0xE01C, 0x58, "kpenter",    "NumpadEnter",    13,  13},
    {0xE01D, 0xE4, "rctrl",      "ControlRight",   0,   0},
    {0xE035, 0x54, "kpslash",    "NumpadDivide",   '/', '/'},
    {0xE038, 0xE6, "ralt",       "AltRight",       0,   0},
    {0xE047, 0x4A, "home",       "Home",           0,   0},
    {0xE048, 0x52, "up",         "ArrowUp",        0,   0},
    {0xE049, 0x4B, "pgup",       "PageUp",         0,   0},
    {0xE04B, 0x50, "left",       "ArrowLeft",      0,   0},
    {0xE04D, 0x4F, "right",      "ArrowRight",     0,   0},
    {0xE04F, 0x4D, "end",        "End",            0,   0},
    {0xE050, 0x51, "down",       "ArrowDown",      0,   0},
    {0xE051, 0x4E, "pgdn",       "PageDown",       0,   0},
    {0xE052, 0x49, "ins",        "Insert",         0,   0},
    {0xE053, 0x4C, "del",        "Delete",         0,   0},
};
// clang-format on

} // namespace

// Looks a key up by its scan code by a linear pass over the table, first match wins; keys sent
// after an E0 prefix are listed with E0 in the high byte (the up arrow as 0xE048), so a one-byte
// code such as 0x48 finds the keypad's 8 instead. Null when no key has the code.
const pc_key *key_by_code(uint16_t code)
{
    for (const pc_key &k : keys)
        if (k.code == code)
            return &k;
    return nullptr;
}

// Looks a key up by its USB usage number; 0 stands for no key and gives null without a scan of the
// table.
const pc_key *key_by_usb(uint16_t usb)
{
    if (!usb)
        return nullptr;
    // Every entry has a nonzero usage, so past the check above at most the first entry with that
    // number is found.
    for (const pc_key &k : keys)
        if (k.usb == usb)
            return &k;
    return nullptr;
}

// Looks a key up by the browser's KeyboardEvent.code name, compared exactly and case-sensitively,
// so "keya" finds nothing where "KeyA" finds the A key. code must be a terminated string.
const pc_key *key_by_web(const char *code)
{
    for (const pc_key &k : keys)
        if (!strcmp(k.web, code))
            return &k;
    return nullptr;
}

// Looks a key up by the table's own short name, the one scripts and the page's controls use
// ("lshift", "kp7"); null for an unknown name.
const pc_key *key_by_name(const char *name)
{
    for (const pc_key &k : keys)
        if (k.name && !strcmp(k.name, name))
            return &k;
    return nullptr;
}

// The key a US keyboard types c with, and in *shift whether Shift is held for it; null for a
// control character below space or a character no key types, and then *shift is left as it was.
const pc_key *key_by_char(uint8_t c, bool *shift)
{
    // The main block before the keypad, so that '7' is the digit row's.
    for (const pc_key &k : keys) {
        // Each entry is tried plain first, then shifted, in table order, so an earlier shifted
        // match wins over a later plain one: '*' is found as Shift with the digit row's 8 before
        // the keypad's star, and '+' as Shift with the equals key before the keypad's plus.
        if (k.plain == c && c >= ' ') {
            *shift = false;
            return &k;
        }
        if (k.shifted == c && c >= ' ' && k.plain != k.shifted) {
            *shift = true;
            return &k;
        }
    }
    return nullptr;
}

// Turns UTF-8 text into code page 437 bytes, at most max of them, and returns how many were
// written; an empty string gives 0. Printable ASCII passes as it is, the Latin-1 letters of the
// table below become their code page 437 bytes, and anything else is dropped.
int key_text_cp437(const char *utf8, uint8_t *out, int max)
{
    // Latin-1 letters that code page 437 has too.
    static const struct {
        uint32_t uc;
        uint8_t cp;
    } latin[] = {{0xC7, 128}, {0xFC, 129}, {0xE9, 130}, {0xE2, 131}, {0xE4, 132}, {0xE0, 133}, {0xE5, 134}, {0xE7, 135},
                 {0xEA, 136}, {0xEB, 137}, {0xE8, 138}, {0xEF, 139}, {0xEE, 140}, {0xEC, 141}, {0xC4, 142}, {0xC5, 143},
                 {0xC9, 144}, {0xF4, 147}, {0xF6, 148}, {0xF2, 149}, {0xFB, 150}, {0xF9, 151}, {0xD6, 153}, {0xDC, 154},
                 {0xE1, 160}, {0xED, 161}, {0xF3, 162}, {0xFA, 163}, {0xF1, 164}, {0xD1, 165}, {0xDF, 225}};
    const unsigned char *p = (const unsigned char *)utf8;
    int n = 0;
    // Stops at the terminating zero or once out is full, so a longer text is cut short rather than
    // overrunning out.
    while (*p && n < max) {
        uint32_t uc;
        if (*p < 0x80) {
            uc = *p++;
        } else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
            // Five bits of the lead and six of the continuation: C3 A9 gives 0x03 << 6 | 0x29 =
            // 0xE9.
            uc = (uint32_t)(*p & 0x1F) << 6 | (p[1] & 0x3F);
            p += 2;
        } else {
            // Beyond Latin-1: nothing a DOS program could show.
            p++;
            // Skips the continuation bytes of a longer or broken sequence, stopping at the next
            // lead byte, at ASCII or at the terminating zero.
            while ((*p & 0xC0) == 0x80)
                p++;
            continue;
        }
        // Printable ASCII only: control characters and DEL fall through to the table, which lists
        // none of them, so they are dropped.
        if (uc >= 0x20 && uc < 0x7F) {
            out[n++] = (uint8_t)uc;
            continue;
        }
        // Each code point occurs in the table at most once, so this writes at most one byte, and n
        // < max from the loop's test still holds for it.
        for (auto &l : latin)
            if (l.uc == uc)
                out[n++] = l.cp;
    }
    return n;
}
