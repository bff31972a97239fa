// main.cpp - the entry point.
#include "game/game.h"
#include "game/obj.h"
#include "platform/pc.h"
#include "services/ab.h"

int main(int argc, char **argv)
{
    pc_start(argc, argv);
    pc_on_close(ab_close);
    static game_state game; // the one game of the program
    init_initonce(&game);
    game_mainloop(&game);
}
