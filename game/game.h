// game.h - the program's spine: start-up, the main loop, a new game, and
// the frame loop with its per-second tick.
#pragma once
#include <cstdint>

void init_initonce();            // one-time set-up, from main()
[[noreturn]] void game_mainloop(); // title, game, hall of fame, for ever
void init_newgame();             // resets the game, loads the playfield
void game_frame();               // one frame of play, all its steps in order
void game_second();              // per-second tick, once per frame
