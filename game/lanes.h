// lanes.h - waves and passes: filling the playfield from the lane
// definitions, placing the player and the passenger.
#pragma once
#include "game/obj.h"

// Frame step 3: starts a wave when gbl_wavestate is 0.
void initwave();
// Builds the vehicles of one road lane (its y and speed already set).
void fabricate_vehicle_lane(OBJ *lane, int16_t laneno);
// Frame step 4: sets up a pass when gbl_pass is 0.
void init_initpass();

// A road lane definition: "count, class, speed digit, spacing" and the
// first level at which it may be chosen.
struct lanedef {
    char code[10];
    int16_t minlevel;
};
enum { LANEDEF_COUNT = 18 };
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
int16_t lanedef_distance(const lanedef_code &c, int16_t w);
// A road lane's speed before its random jitter: the digit's speed in the
// direction of dirspeed.
int16_t road_lane_speed(int16_t dirspeed, int16_t digit);
// Sets the wave's multiplier, river speed range and goal pacing for a level.
void wave_params(int16_t level);
