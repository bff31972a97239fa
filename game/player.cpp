// player.cpp - the player's hopper, collisions and the passenger.
#include "game/player.h"

int16_t player_doframe() { return 0; }
int16_t aliens_checkaliens(int16_t, int16_t) { return 0; }
void passenger_doframe() {}
void player_kill() {}
