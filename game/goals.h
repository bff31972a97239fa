// goals.h - goal slots, scoring, extra lives, the bonus fly.
#pragma once
#include <cstdint>

// Adds points x gbl_mult; extra life at gbl_life_next.
void score_add(int32_t points);
// Frame step 6.
void goals_doframe();
// The bonus fly's clock, once a second from game_second.
void goals_flyclock();
// 1 entered a free slot, 2 over a free slot but not in it, 3 none in reach.
int16_t goal_arrive(int16_t x, int16_t y);
