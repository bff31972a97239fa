// game.h - the program's spine: start-up, the main loop, a new game, and
// the frame loop with its per-second tick.
#pragma once
#include <cstdint>

struct game_state;

void init_initonce(game_state *G);              // one-time set-up, from main()
[[noreturn]] void game_mainloop(game_state *G); // title, game, hall of fame, for ever
void init_newgame(game_state *G);               // loads the playfield, then game_reset
// The state of a new game, before its first wave (Classic or Extended by
// extended): score, lives, extra lives, level, pop-ups.  It only sets
// fields of G; the tests and the frame benchmark start their games with it.
void game_reset(game_state *G, int16_t extended);
// Frame step 4: sets up a pass (the player on the start row, the passenger
// on a log, some lanes turned round) when gbl_pass is 0.
void init_initpass(game_state *G);
// Frame step 5: erases last frame's images.
void game_erase(game_state *G);
// One frame of play, all its steps in order up to the per-second tick; the
// main loop then waits for the next BIOS tick.
void game_frame(game_state *G);
void game_second(game_state *G); // per-second tick, once per frame
