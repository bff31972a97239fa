// title.h - the title screen.
#pragma once
#include <cstdint>

struct game_state;

// The title screen; returns when the player chooses to play.
void init_greet(game_state *G);
