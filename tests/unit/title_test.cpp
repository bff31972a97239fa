// title_test.cpp - the game modes: what each one sets, and that the
// switch is saved at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/mode.h"
#include "hermetic.h"
#include "hiscore/hall.h"
#include "platform/pc.h"
#include "services/cfg.h"

namespace {

// The mode byte of the saved settings file, -1 when there is none.
int saved_mode(const char *name)
{
    FILE *f = pc_fopen(name, "rb");
    if (!f)
        return -1;
    int b = -1;
    if (fseek(f, 504, SEEK_SET) == 0)
        b = fgetc(f);
    fclose(f);
    return b;
}

TEST(Modes, EachSetsItsScoreFileAndDefaultsAndSaves)
{
    struct Row {
        void (*fn)();
        uint8_t mode;
        const char *file;
        int32_t top, step, min;
    };
    const Row rows[] = {
        {mode_extended, 1, "zep.dat", 5000, 1000, 100},
        {mode_classic, 0, "zepc.dat", 10000, 1000, 100},
        {mode_toggle, 1, "zep.dat", 5000, 1000, 100}, // from Classic
        {mode_toggle, 0, "zepc.dat", 10000, 1000, 100},
    };
    saved_settings settings;
    pc_remove("modes.ini");
    cfg_setname("modes.ini");
    cfg_load();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.file);
        r.fn();
        EXPECT_EQ(cfg_st.cfg_mode, r.mode);
        EXPECT_EQ(std::string(hisc_file.hisc_path), r.file);
        EXPECT_EQ(hisc_file.hisc_dflt_top, r.top);
        EXPECT_EQ(hisc_file.hisc_dflt_step, r.step);
        EXPECT_EQ(hisc_file.hisc_dflt_min, r.min);
        EXPECT_EQ(saved_mode("modes.ini"), r.mode);
    }
    // At start-up, any non-zero flag is Extended.
    mode_init(7);
    EXPECT_EQ(cfg_st.cfg_mode, 1);
    EXPECT_EQ(saved_mode("modes.ini"), 1);
    mode_init(0);
    EXPECT_EQ(cfg_st.cfg_mode, 0);
    EXPECT_EQ(saved_mode("modes.ini"), 0);
    pc_remove("modes.ini");
}

} // namespace
