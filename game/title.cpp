// title.cpp - the title screen and the game modes.
#include "game/title.h"

#include "hiscore/hisc.h"
#include "services/cfg.h"

#include <cstdio>

void init_greet()
{
    // The title screen is not drawn yet: play starts at once.
}

void mode_classic()
{
    cfg_mode = 0;
    hisc_dflt_top = 10000;
    hisc_dflt_step = 1000;
    hisc_dflt_min = 100;
    snprintf(hisc_path, sizeof hisc_path, "zepc.dat");
    hisc_open();
    cfg_save();
}

void mode_extended()
{
    cfg_mode = 1;
    hisc_dflt_top = 5000;
    hisc_dflt_step = 1000;
    hisc_dflt_min = 100;
    snprintf(hisc_path, sizeof hisc_path, "zep.dat");
    hisc_open();
    cfg_save();
}

void mode_toggle()
{
    if (cfg_mode)
        mode_classic();
    else
        mode_extended();
}

void mode_init(int16_t extended)
{
    if (extended)
        mode_extended();
    else
        mode_classic();
}
