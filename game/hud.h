// hud.h - score pop-ups and the head-up display.
#pragma once
#include <cstdint>

// init_newgame: clears the pop-up table.
void popups_clear();
// Scoring (goals, the passenger): starts a pop-up of the given shape
// rising from (x, y) pixels; dropped when five are showing.
void popup_new(int16_t x, int16_t y, int16_t shape);
// Frame step 16.
void popups_doframe();
// Frame step 12.
void hud_draw();
// Whoever prints into the frame (the display, the message, the banner):
// marks dirty the cells of n 8 x 8 characters at the text position.
void hud_mark(int16_t n);
