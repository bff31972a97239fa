// main.cpp - the entry point.
#include "game/game.h"
#include "platform/pc.h"
#include "services/ab.h"

int main(int argc, char **argv)
{
    pc_start(argc, argv);
    pc_on_close(ab_close);
    init_initonce();
    game_mainloop();
}
