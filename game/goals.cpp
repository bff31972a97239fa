// goals.cpp - goal slots, scoring, extra lives, the bonus fly.
#include "game/goals.h"

void score_add(int32_t) {}
void goals_doframe() {}
void goals_flyclock() {}
int16_t goal_arrive(int16_t, int16_t) { return 3; }
