// goals.h - goal slots, scoring, extra lives, the bonus fly.
#pragma once
#include <cstdint>

struct game_state;

struct OBJ;

// Every scoring event (rows, goals, the fly, the passenger, the time
// bonus): adds points x gbl_mult; one extra life a call when the score
// reaches gbl_life_next.  G->gbl_score goes to the hall of fame when the
// game ends (game_mainloop, hisc_game_over).
void score_add(game_state *G, int32_t points);
// Frame step 6: the slots with their creature and fly, redrawn in place.
void goals_doframe(game_state *G);
// The bonus fly's clock, once a second from game_second.
void goals_flyclock(game_state *G);
// The player's update, while y <= 40: 1 entered a free slot (now filled),
// 2 over a free slot but not in it yet, 3 none in reach (death).
int16_t goal_arrive(game_state *G, int16_t x, int16_t y);
// The player's update, after goal_arrive gave 1: the points, the end of the
// pass and, with the last slot, the end of the wave with its time bonus.
void goal_reached(game_state *G);
// goals_doframe, for a slot whose creature shows: advances its count and
// returns the frame (600..607) to draw; count 0 again at the end.
int16_t goal_creature_frame(OBJ &g);
