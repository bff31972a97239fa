// keytable.cpp - the PC keyboard's keys, written once.
#include "platform/keytable.h"

#include <cstring>

namespace {

// clang-format off
const pc_key keys[] = {
    // code    usb   name          plain shifted
    {0x01,   0x29, "esc",        27,  27},
    {0x02,   0x1E, "1",          '1', '!'},
    {0x03,   0x1F, "2",          '2', '@'},
    {0x04,   0x20, "3",          '3', '#'},
    {0x05,   0x21, "4",          '4', '$'},
    {0x06,   0x22, "5",          '5', '%'},
    {0x07,   0x23, "6",          '6', '^'},
    {0x08,   0x24, "7",          '7', '&'},
    {0x09,   0x25, "8",          '8', '*'},
    {0x0A,   0x26, "9",          '9', '('},
    {0x0B,   0x27, "0",          '0', ')'},
    {0x0C,   0x2D, "minus",      '-', '_'},
    {0x0D,   0x2E, "equals",     '=', '+'},
    {0x0E,   0x2A, "backspace",  8,   8},
    {0x0F,   0x2B, "tab",        9,   9},
    {0x10,   0x14, "q",          'q', 'Q'},
    {0x11,   0x1A, "w",          'w', 'W'},
    {0x12,   0x08, "e",          'e', 'E'},
    {0x13,   0x15, "r",          'r', 'R'},
    {0x14,   0x17, "t",          't', 'T'},
    {0x15,   0x1C, "y",          'y', 'Y'},
    {0x16,   0x18, "u",          'u', 'U'},
    {0x17,   0x0C, "i",          'i', 'I'},
    {0x18,   0x12, "o",          'o', 'O'},
    {0x19,   0x13, "p",          'p', 'P'},
    {0x1A,   0x2F, "lbracket",   '[', '{'},
    {0x1B,   0x30, "rbracket",   ']', '}'},
    {0x1C,   0x28, "enter",      13,  13},
    {0x1D,   0xE0, "ctrl",       0,   0},
    {0x1E,   0x04, "a",          'a', 'A'},
    {0x1F,   0x16, "s",          's', 'S'},
    {0x20,   0x07, "d",          'd', 'D'},
    {0x21,   0x09, "f",          'f', 'F'},
    {0x22,   0x0A, "g",          'g', 'G'},
    {0x23,   0x0B, "h",          'h', 'H'},
    {0x24,   0x0D, "j",          'j', 'J'},
    {0x25,   0x0E, "k",          'k', 'K'},
    {0x26,   0x0F, "l",          'l', 'L'},
    {0x27,   0x33, "semicolon",  ';', ':'},
    {0x28,   0x34, "quote",      '\'', '"'},
    {0x29,   0x35, "backquote",  '`', '~'},
    {0x2A,   0xE1, "lshift",     0,   0},
    {0x2B,   0x31, "backslash",  '\\', '|'},
    {0x2C,   0x1D, "z",          'z', 'Z'},
    {0x2D,   0x1B, "x",          'x', 'X'},
    {0x2E,   0x06, "c",          'c', 'C'},
    {0x2F,   0x19, "v",          'v', 'V'},
    {0x30,   0x05, "b",          'b', 'B'},
    {0x31,   0x11, "n",          'n', 'N'},
    {0x32,   0x10, "m",          'm', 'M'},
    {0x33,   0x36, "comma",      ',', '<'},
    {0x34,   0x37, "period",     '.', '>'},
    {0x35,   0x38, "slash",      '/', '?'},
    {0x36,   0xE5, "rshift",     0,   0},
    {0x37,   0x55, "kpstar",     '*', '*'},
    {0x38,   0xE2, "alt",        0,   0},
    {0x39,   0x2C, "space",      ' ', ' '},
    {0x3A,   0x39, "capslock",   0,   0},
    {0x3B,   0x3A, "f1",         0,   0},
    {0x3C,   0x3B, "f2",         0,   0},
    {0x3D,   0x3C, "f3",         0,   0},
    {0x3E,   0x3D, "f4",         0,   0},
    {0x3F,   0x3E, "f5",         0,   0},
    {0x40,   0x3F, "f6",         0,   0},
    {0x41,   0x40, "f7",         0,   0},
    {0x42,   0x41, "f8",         0,   0},
    {0x43,   0x42, "f9",         0,   0},
    {0x44,   0x43, "f10",        0,   0},
    {0x45,   0x53, "numlock",    0,   0},
    {0x46,   0x47, "scrolllock", 0,   0},
    {0x47,   0x5F, "kp7",        0,   '7'},
    {0x48,   0x60, "kp8",        0,   '8'},
    {0x49,   0x61, "kp9",        0,   '9'},
    {0x4A,   0x56, "kpminus",    '-', '-'},
    {0x4B,   0x5C, "kp4",        0,   '4'},
    {0x4C,   0x5D, "kp5",        0,   '5'},
    {0x4D,   0x5E, "kp6",        0,   '6'},
    {0x4E,   0x57, "kpplus",     '+', '+'},
    {0x4F,   0x59, "kp1",        0,   '1'},
    {0x50,   0x5A, "kp2",        0,   '2'},
    {0x51,   0x5B, "kp3",        0,   '3'},
    {0x52,   0x62, "kp0",        0,   '0'},
    {0x53,   0x63, "kpperiod",   0,   '.'},
    {0x56,   0x64, "oem102",     '\\', '|'},
    {0x57,   0x44, "f11",        0,   0},
    {0x58,   0x45, "f12",        0,   0},
    {0xE01C, 0x58, "kpenter",    13,  13},
    {0xE01D, 0xE4, "rctrl",      0,   0},
    {0xE035, 0x54, "kpslash",    '/', '/'},
    {0xE038, 0xE6, "ralt",       0,   0},
    {0xE047, 0x4A, "home",       0,   0},
    {0xE048, 0x52, "up",         0,   0},
    {0xE049, 0x4B, "pgup",       0,   0},
    {0xE04B, 0x50, "left",       0,   0},
    {0xE04D, 0x4F, "right",      0,   0},
    {0xE04F, 0x4D, "end",        0,   0},
    {0xE050, 0x51, "down",       0,   0},
    {0xE051, 0x4E, "pgdn",       0,   0},
    {0xE052, 0x49, "ins",        0,   0},
    {0xE053, 0x4C, "del",        0,   0},
};
// clang-format on

} // namespace

const pc_key *key_by_code(uint16_t code)
{
    for (const pc_key &k : keys)
        if (k.code == code)
            return &k;
    return nullptr;
}

const pc_key *key_by_usb(uint16_t usb)
{
    if (!usb)
        return nullptr;
    for (const pc_key &k : keys)
        if (k.usb == usb)
            return &k;
    return nullptr;
}

const pc_key *key_by_name(const char *name)
{
    for (const pc_key &k : keys)
        if (k.name && !strcmp(k.name, name))
            return &k;
    return nullptr;
}

const pc_key *key_by_char(uint8_t c, bool *shift)
{
    // The main block before the keypad, so that '7' is the digit row's.
    for (const pc_key &k : keys) {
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
