// goals.h - goal slots, scoring, extra lives, the bonus fly.
#pragma once
#include <cstdint>

struct OBJ;

// Adds points x gbl_mult; extra life at gbl_life_next.
void score_add(int32_t points);
// Frame step 6.
void goals_doframe();
// The bonus fly's clock, once a second from game_second.
void goals_flyclock();
// 1 entered a free slot, 2 over a free slot but not in it, 3 none in reach.
int16_t goal_arrive(int16_t x, int16_t y);
// The player's update, after goal_arrive gave 1: the points, the end of the
// pass and, with the last slot, the end of the wave with its time bonus.
void goal_reached();
// One step of a slot's creature: advances its count, returns the frame
// (600..607) to draw.
int16_t goal_creature_frame(OBJ &g);
