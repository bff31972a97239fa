// lanes.cpp - waves and passes.
#include "game/lanes.h"

void initwave() {}
void fabricate_vehicle_lane(OBJ *, int16_t) {}
void init_initpass() {}
