// lanes.h - waves and lanes: filling the playfield from the lane
// definitions, drawing across the playfield's wrap, the lanes' speed-up.
#pragma once
#include "game/obj.h"

// Frame step 3: starts a wave when gbl_wavestate is 0.
void initwave(game_state *G);
// Builds the vehicles of one road lane (its y and speed already set).
void fabricate_vehicle_lane(game_state *G, OBJ *lane, int16_t laneno);
// Draws / erases a shape of gbl_art at (x, y), with the copies across the
// playfield's wrap.
void lane_draw(int16_t x, int16_t y, int16_t shape);
void lane_erase(int16_t x, int16_t y, int16_t shape);
// The random lane speed-up that each aliens_doaliens call runs first.
void lanes_speedup(game_state *G);

// A road lane definition: "count, class, speed digit, spacing" and the
// first level at which it may be chosen.
struct lanedef {
    char code[10];
    int16_t minlevel;
};
enum { LANEDEF_COUNT = 18 };
// The road lane definitions, in the order a random draw indexes them (a
// constant table, shared with the tests that check its rules).
extern const lanedef lanedefs[LANEDEF_COUNT];

// A lane definition's code taken apart (clamped as the game reads it).
struct lanedef_code {
    int16_t count; // vehicles in the lane, 1..5
    int16_t first; // first vehicle kind of the class
    int16_t kinds; // number of kinds in the class
    int16_t speed; // speed digit, 0..4
    char spacing;  // 'C', 'F', 'T' or 'O'
};
lanedef_code lanedef_decode(const char *code);
// Pixels from one vehicle's start to the next, for vehicles w pixels wide.
int16_t lanedef_distance(game_state *G, const lanedef_code &c, int16_t w);
// A road lane's speed before its random jitter: the digit's speed in the
// direction of dirspeed.
int16_t road_lane_speed(int16_t dirspeed, int16_t digit);
// Sets the wave's multiplier, river speed range and goal pacing for a level.
void wave_params(game_state *G, int16_t level);
