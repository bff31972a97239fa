// hud.h - the head-up display.
#pragma once
#include <cstdint>

struct game_state;

// Frame step 12.
void hud_draw(game_state *G);
// Whoever prints into the frame (the display, the message, the banner):
// marks dirty the cells of n 8 x 8 characters at the text position.
void hud_mark(int16_t n);
