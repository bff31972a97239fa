// The settings file: defaults, accepted and refused files, round trips.
#include "hermetic.h"
#include "platform/pc.h"
#include "services/cfg.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

void write_file(const char *name, const std::vector<uint8_t> &bytes)
{
    FILE *f = pc_fopen(name, "wb");
    ASSERT_TRUE(f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Each test loads its own file into the settings, and leaves them as they were.
class Config : public ::testing::Test {
  protected:
    saved_settings settings;
};

long file_size(const char *name)
{
    FILE *f = pc_fopen(name, "rb");
    if (!f)
        return -1;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fclose(f);
    return n;
}

TEST_F(Config, NoFileGivesDefaultsAndTheFirstSaveWritesIt)
{
    pc_remove("cfg1.ini");
    cfg_setname("cfg1.ini");
    cfg_load();
    EXPECT_EQ(1, cfg_st.cfg_sound);
    EXPECT_EQ(0, cfg_st.cfg_mode);
    EXPECT_EQ((std::vector<int16_t>{75, 77, 72, 80, 56, 29}),
              std::vector<int16_t>(cfg_st.cfg_keys, cfg_st.cfg_keys + 6));
    EXPECT_EQ(-1, file_size("cfg1.ini"));
    cfg_st.cfg_mode = 1;
    cfg_st.cfg_sound = 0;
    cfg_st.cfg_abc = 2;
    cfg_save();
    EXPECT_EQ(698, file_size("cfg1.ini"));
    cfg_load();
    EXPECT_EQ(1, cfg_st.cfg_mode);
    EXPECT_EQ(0, cfg_st.cfg_sound);
    EXPECT_EQ(2, cfg_st.cfg_abc);
    EXPECT_EQ(0, memcmp(cfg_st.kcfg + 498, "FLAG", 4));
}

TEST_F(Config, AShortFileWithTheRightHeadIsTaken)
{
    write_file("cfg2.ini", {'K', 'C', 'F', 'G', 0xBA, 0x02, 0, 0, 0, 0});
    cfg_setname("cfg2.ini");
    cfg_load();
    EXPECT_EQ(0, cfg_st.cfg_sound);
    EXPECT_EQ(0, cfg_st.cfg_keys[0]);
    EXPECT_EQ(0, cfg_st.kcfg[6]); // inner tags blank until the next save
}

TEST_F(Config, WrongTagOrLengthGivesDefaults)
{
    const std::vector<std::vector<uint8_t>> heads = {{'k', 'c', 'f', 'g', 0xBA, 0x02},
                                                     {'K', 'C', 'F', 'G', 0xB9, 0x02}};
    for (const auto &h : heads) {
        std::vector<uint8_t> file(698, 0);
        std::copy(h.begin(), h.end(), file.begin());
        write_file("cfg3.ini", file);
        cfg_setname("cfg3.ini");
        cfg_load();
        EXPECT_EQ(1, cfg_st.cfg_sound);
        EXPECT_EQ(75, cfg_st.cfg_keys[0]);
    }
}

TEST_F(Config, UninterpretedBytesSurviveAndLongFilesAreCut)
{
    std::vector<uint8_t> file(800, 0);
    cfg_setname("cfg4.ini");
    cfg_defaults();
    cfg_save();
    FILE *f = pc_fopen("cfg4.ini", "rb");
    ASSERT_EQ(698u, fread(file.data(), 1, 698, f));
    fclose(f);
    file[100] = 0x5A; // inside DIRS
    file[700] = 1;    // past the end
    write_file("cfg4.ini", file);
    cfg_load();
    cfg_save();
    EXPECT_EQ(698, file_size("cfg4.ini"));
    EXPECT_EQ(0x5A, cfg_st.kcfg[100]);
}

TEST_F(Config, SaveWritesOnlyThisGamesChangesOntoTheFileAsItIsNow)
{
    // Another game switches the mode after this one read the file; this
    // one then switches the sound: the file gets both.  Switching the mode
    // here afterwards is this game's change and goes in as well.
    pc_remove("cfg5.ini");
    cfg_setname("cfg5.ini");
    cfg_load();
    cfg_save(); // the file: Classic, sound on
    std::vector<uint8_t> other(cfg_st.kcfg, cfg_st.kcfg + CFG_SIZE);
    other[504] = 1;  // Extended
    other[650] = 42; // a byte nobody here knows
    write_file("cfg5.ini", other);
    cfg_st.cfg_sound = 0;
    cfg_save();
    EXPECT_EQ(0, cfg_st.cfg_mode); // this game stays in its mode
    cfg_load();
    EXPECT_EQ(1, cfg_st.cfg_mode);
    EXPECT_EQ(0, cfg_st.cfg_sound);
    EXPECT_EQ(42, cfg_st.kcfg[650]);
    cfg_st.cfg_mode = 0;
    cfg_save();
    cfg_load();
    EXPECT_EQ(0, cfg_st.cfg_mode);
    EXPECT_EQ(0, cfg_st.cfg_sound);
}

} // namespace
