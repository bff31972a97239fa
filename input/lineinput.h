// lineinput.h - typing on the graphics screen: a blinking cursor and a
// one-line editor on top of the text printer.  The hall of fame reads the
// player's name with vgaprn_input and waits for keys with vgaprn_cursor_wait.
#pragma once
#include <cstdint>

typedef int16_t (*vgaprn_keyfn)();

// Blinks the cell at the text cursor (showing c, or a block when c is 0),
// on ticks inverted and off ticks normal, until poll returns non-zero;
// returns that value.  The cursor is where it was on return.
int16_t vgaprn_cursor_wait(int16_t c, int16_t on, int16_t off, vgaprn_keyfn poll);

// Flags of vgaprn_input
enum {
    VIN_ALPHA = 0x0001,     // letters accepted
    VIN_DIGIT = 0x0002,     // digits accepted
    VIN_PUNCT = 0x0004,     // other printable characters (the blank too, unless VIN_BLANK)
    VIN_BLANK = 0x0008,     // the blank accepted
    VIN_UPPER = 0x0100,     // letters to upper case
    VIN_LOWER = 0x0200,     // letters to lower case (wins over VIN_UPPER)
    VIN_PASSWORD = 0x0400,  // show "*" for every character
    VIN_FULLEXIT = 0x0800,  // a character typed into a full field ends the input
    VIN_ATEND = 0x1000,     // cursor starts at the end of the text
    VIN_REPLACE = 0x2000,   // the first key typed at position 0 discards the old text
    VIN_OVERWRITE = 0x4000, // start in overwrite mode
};

// Edits buf (zero-terminated, room for len + 3 bytes) in place at the text
// cursor.  Null hit/poll stand for kbd_hit, a null get for kbd_getkey.
// Returns 13 accepted, 27 cancelled, or with VIN_FULLEXIT the character
// typed into the full field.
int16_t vgaprn_input(char *buf, int16_t len, uint16_t flags, vgaprn_keyfn hit, vgaprn_keyfn get, vgaprn_keyfn poll);
