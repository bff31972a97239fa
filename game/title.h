// title.h - the title screen and the game modes.
#pragma once
#include <cstdint>

struct game_state;

// The title screen; returns when the player chooses to play.
void init_greet(game_state *G);
// Classic (5 goals, "zepc.dat") or Extended (7 goals, "zep.dat"); each
// reads the mode's score file and saves the configuration.
void mode_classic();
void mode_extended();
void mode_toggle();
void mode_init(int16_t extended); // at start-up, from the configuration
