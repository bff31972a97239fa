// commands.h - the command keys during play.
#pragma once

struct game_state;

// Frame step 11: quit, pause, help, hall of fame, sound, shell, end game.
// P holds the game, reading keys one by one, until Enter, Space, P, F10
// (ends the game) or Esc (ends the program).
void game_commands(game_state *G);
// Shows the help file; runs the DOS shell.
void game_help();
void game_shell();
