// title.cpp - the title screen and the game modes.
#include "game/title.h"

#include "hiscore/hisc.h"
#include "services/cfg.h"

#include <cstdio>

void init_greet()
{
    // The title screen is not drawn yet: play starts at once.
}

namespace {

// What a mode brings: its score file and the default table of that file.
struct game_mode {
    uint8_t flag;           // cfg_mode
    int32_t top, step, min; // default table: best score, step, lowest
    const char *file;       // score file
};
const game_mode mode_table[2] = {{0, 10000, 1000, 100, "zepc.dat"}, {1, 5000, 1000, 100, "zep.dat"}};

void mode_set(const game_mode &m)
{
    cfg_mode = m.flag;
    hisc_dflt_top = m.top;
    hisc_dflt_step = m.step;
    hisc_dflt_min = m.min;
    snprintf(hisc_path, sizeof hisc_path, "%s", m.file);
    hisc_open();
    cfg_save();
}

} // namespace

void mode_classic()
{
    mode_set(mode_table[0]);
}

void mode_extended()
{
    mode_set(mode_table[1]);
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
