// player.h - the player's hopper, collisions and the passenger.
#pragma once
#include <cstdint>

struct game_state;

// Frame step 8: the hop from the arrow keys' down bits, riding, the edges,
// the goal row, collisions; draws the player.  Returns its shape number.
int16_t player_doframe(game_state *G);
// Frame step 9: the passenger walks its log, is picked up, rides home.
void passenger_doframe(game_state *G);
// Every cause of death (with sound effect 2), the timer's from the
// per-second tick: starts the death animation unless it already runs; the
// life is taken when the animation ends.
void player_kill(game_state *G);
