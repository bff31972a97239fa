// aliens.h - motion of vehicles, river objects and the walker.
#pragma once
#include <cstdint>

struct SHAPE;

// Frame steps 7 (flag 1: river and walker) and 10 (flag 0: road).  Both
// calls also run the lane speed-up and advance every lane's phase.
void aliens_doaliens(int16_t flag);
// Draws / erases a shape of gbl_art at (x, y), with the copies across the
// playfield's wrap.
void lane_draw(int16_t x, int16_t y, int16_t shape);
void lane_erase(int16_t x, int16_t y, int16_t shape);
// Frame step 5: erases last frame's images.
void game_erase();

// The random lane speed-up that each aliens_doaliens call runs first.
void lanes_speedup();

// The game's sprite number n from gbl_art (shape 0 for a number without
// one; null only when the art is not loaded), and its width and height
// (0 without a shape).  Every game module fetches its sprites here.
const SHAPE *game_shape(int16_t n);
int16_t game_shape_width(int16_t n);
int16_t game_shape_height(int16_t n);
