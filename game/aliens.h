// aliens.h - motion of vehicles, river objects and the walker.
#pragma once
#include <cstdint>

// Frame steps 7 (flag 1: river and walker) and 10 (flag 0: road).
void aliens_doaliens(int16_t flag);
// Draws / erases a shape of gbl_art at (x, y), with the copies across the
// playfield's wrap.
void lane_draw(int16_t x, int16_t y, int16_t shape);
void lane_erase(int16_t x, int16_t y, int16_t shape);
// Frame step 5: erases last frame's images.
void game_erase();
