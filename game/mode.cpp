// mode.cpp - the game modes, Classic and Extended: each has its own score
// file and default table, and the mode is kept in the configuration.
#include "game/mode.h"

#include <cstdio>

#include "hiscore/hisc.h"
#include "platform/pc.h"
#include "services/cfg.h"
#include "services/dbg.h"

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
    cfg_st.cfg_mode = m.flag;
    hisc_file.hisc_dflt_top = m.top;
    hisc_file.hisc_dflt_step = m.step;
    hisc_file.hisc_dflt_min = m.min;
    snprintf(hisc_file.hisc_path, sizeof hisc_file.hisc_path, "%s", m.file);
    dbg_printf("mode_set(): %s mode, score file %s\n", m.flag ? "Extended" : "Classic", hisc_file.hisc_path);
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
    if (cfg_st.cfg_mode)
        mode_classic();
    else
        mode_extended();
}

void mode_init(int16_t extended)
{
    // What a game killed in the middle of a save left beside the files.
    for (const game_mode &m : mode_table)
        pc_remove_stale_saves(m.file);
    if (extended)
        mode_extended();
    else
        mode_classic();
}
