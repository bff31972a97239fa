// hud.h - score pop-ups and the head-up display.
#pragma once
#include <cstdint>

struct game_state;

// init_newgame: clears the pop-up table.
void popups_clear(game_state *G);
// Scoring (goals, the passenger): starts a pop-up of the given shape
// rising from (x, y) pixels; dropped when five are showing.
void popup_new(game_state *G, int16_t x, int16_t y, int16_t shape);
// Frame step 16.
void popups_doframe(game_state *G);
// Frame step 12.
void hud_draw(game_state *G);
// Whoever prints into the frame (the display, the message, the banner):
// marks dirty the cells of n 8 x 8 characters at the text position.
void hud_mark(int16_t n);
