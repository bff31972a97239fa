// commands.h - the command keys during play.
#pragma once

// Frame step 11: quit, pause, help, hall of fame, sound, shell, end game.
void game_commands();
// Shows the help file; runs the DOS shell.
void game_help();
void game_shell();
