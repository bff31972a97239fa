// mode.h - the game modes.
#pragma once
#include <cstdint>

// Classic (5 goals, "zepc.dat") or Extended (7 goals, "zep.dat"); each
// reads the mode's score file and saves the configuration.
void mode_classic();
void mode_extended();
void mode_toggle();
void mode_init(int16_t extended); // at start-up, from the configuration
