// game.h - the program's spine: start-up, the main loop, a new game, and
// the frame loop with its per-second tick.
#pragma once
#include <cstdint>

void init_initonce();              // one-time set-up, from main()
[[noreturn]] void game_mainloop(); // title, game, hall of fame, for ever
void init_newgame();               // resets the game, loads the playfield
// One frame of play, all its steps in order up to the per-second tick; the
// main loop then waits for the next BIOS tick.
void game_frame();
void game_second(); // per-second tick, once per frame
