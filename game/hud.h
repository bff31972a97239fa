// hud.h - score pop-ups and the head-up display.
#pragma once
#include <cstdint>

// Clears the pop-up table (each new game).
void popups_clear();
// Starts a pop-up of the given shape at (x, y) pixels.
void popup_new(int16_t x, int16_t y, int16_t shape);
// Frame step 16.
void popups_doframe();
// Frame step 12.
void hud_draw();
// Marks dirty the cells of n 8 x 8 characters at the text position.
void hud_mark(int16_t n);
