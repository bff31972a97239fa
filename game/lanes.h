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
