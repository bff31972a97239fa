// aliens.cpp - motion of vehicles, river objects and the walker.
#include "game/aliens.h"

void aliens_doaliens(int16_t) {}
void lane_draw(int16_t, int16_t, int16_t) {}
void lane_erase(int16_t, int16_t, int16_t) {}
void game_erase() {}
