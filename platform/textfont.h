// textfont.h - the glyphs the window draws text mode 3 with.
#pragma once
#include <cstdint>

// 8 x 16 cells, one byte a row, bit 7 the leftmost pixel, for all 256
// characters of code page 437 (data/src/textface.py draws them).  The
// renderer shows each cell nine pixels wide (render.h).
extern const uint8_t pc_textfont[256][16];
