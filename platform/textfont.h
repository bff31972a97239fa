// textfont.h - the glyphs the window draws text mode 3 with.
#pragma once
#include <cstdint>

// 8 x 16 cells, one byte a row, bit 7 the leftmost pixel, for every code
// page 437 character the game's text screens use (printable ASCII, the
// solid block 219 and the middle dot 250 at least; the rest may be blank).
extern const uint8_t pc_textfont[256][16];
