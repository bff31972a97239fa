// commands.cpp - the command keys during play.
#include "game/commands.h"

void game_commands() {}
void game_help() {}
void game_shell() {}
