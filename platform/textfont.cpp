// textfont.cpp - placeholder until the real glyphs are drawn.
#include "platform/textfont.h"

const uint8_t pc_textfont[256][16] = {};
