// popups.h - score pop-ups.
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
