// player.h - the player's hopper, collisions and the passenger.
#pragma once
#include <cstdint>

// Frame step 8; returns the player's shape number.
int16_t player_doframe();
// Nonzero when the player at (x, y) dies there.
int16_t aliens_checkaliens(int16_t x, int16_t y);
// Frame step 9.
void passenger_doframe();
// Starts the death animation unless it already runs.
void player_kill();
