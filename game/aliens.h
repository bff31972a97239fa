// aliens.h - motion of vehicles, river objects and the walker.
#pragma once
#include <cstdint>

struct game_state;

// Frame steps 7 (flag 1: river and walker) and 10 (flag 0: road).  Both
// calls also run the lane speed-up and advance every lane's phase.
void aliens_doaliens(game_state *G, int16_t flag);
// From player_doframe: nonzero when the player at (x, y) dies there (in
// the water on a whole river row, or touched by a vehicle or the walker).
int16_t aliens_checkaliens(game_state *G, int16_t x, int16_t y);
