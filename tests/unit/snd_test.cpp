// snd_test.cpp - the effect sequencer: tones, priorities, the switch.
#include <cstdlib>

#include "game/snd.h"
#include "hermetic.h"
#include "platform/pc.h"
#include "services/cfg.h"
#include <gtest/gtest.h>

class SndTest : public ::testing::Test {
  protected:
    saved_settings settings;
    void SetUp() override
    {
        snd_set(1);
        snd_stop();
    }
    void TearDown() override
    {
        snd_stop();
    }
    // Steps n frames and returns what the speaker sounded in each, to the
    // nearest 10 Hz (the timer's divisor rounds the frequency a little).
    std::vector<unsigned> run(int n)
    {
        std::vector<unsigned> out;
        for (int i = 0; i < n; i++) {
            snd_doframe();
            out.push_back((pc_speaker_hz() + 5) / 10 * 10);
        }
        return out;
    }
};

TEST_F(SndTest, PlaysOneToneAFrameThenStops)
{
    snd_play(SND_HOP);
    EXPECT_EQ(run(4), (std::vector<unsigned>{1000, 1500, 2000, 0}));
    EXPECT_EQ(snd_playing(), -1);
    // silent entries hush the speaker for their frame
    snd_play(SND_WAVE);
    EXPECT_EQ(run(6), (std::vector<unsigned>{1000, 0, 0, 0, 1000, 0}));
}

TEST_F(SndTest, Priorities)
{
    struct Row {
        int16_t playing, next, wins;
    };
    const Row rows[] = {
        {SND_DEATH, SND_HOP, SND_DEATH},                                  // the hop never cuts into a death
        {SND_HOP, SND_DEATH, SND_DEATH},  {SND_LIFE, SND_WARN, SND_LIFE}, // nothing interrupts the fanfare
        {SND_LIFE, SND_DEATH, SND_LIFE},  {SND_DONE, SND_LIFE, SND_LIFE},
        {SND_HOP, SND_WARN, SND_WARN},                                  // the timer warning cuts in
        {SND_GOAL, SND_WARN, SND_WARN},   {SND_GOAL, SND_FLY, SND_FLY}, // equal priority replaces
        {SND_DEATH, SND_GOAL, SND_DEATH},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.playing * 10 + r.next);
        snd_stop();
        snd_play(r.playing);
        run(1);
        snd_play(r.next);
        EXPECT_EQ(snd_playing(), r.wins);
    }
    // the same effect again restarts from its first tone
    snd_stop();
    snd_play(SND_GOAL);
    run(3);
    snd_play(SND_GOAL);
    EXPECT_EQ(run(1), (std::vector<unsigned>{1000}));
    // an effect that ended no longer holds its priority
    snd_stop();
    snd_play(SND_WARN);
    run(3);
    snd_play(SND_HOP);
    EXPECT_EQ(snd_playing(), SND_HOP);
    // out-of-table numbers are ignored
    snd_play(9);
    snd_play(-1);
    EXPECT_EQ(snd_playing(), SND_HOP);
}

TEST_F(SndTest, SwitchedOffIsSilentAtTheNextFrame)
{
    snd_play(SND_DEATH);
    run(2);
    EXPECT_NE(pc_speaker_hz(), 0u);
    snd_set(0);
    EXPECT_EQ(run(1), (std::vector<unsigned>{0}));
    snd_play(SND_GOAL); // discarded while off
    run(1);
    snd_set(1);
    EXPECT_EQ(run(2), (std::vector<unsigned>{0, 0}));
    EXPECT_EQ(snd_playing(), -1);
}

TEST_F(SndTest, EnvironmentOverridesTheConfiguration)
{
    struct Row {
        const char *env;
        int16_t cfg, want;
    };
    const Row rows[] = {
        {nullptr, 0, 0}, {nullptr, 1, 1}, {"0", 1, 0}, {"abc", 1, 0}, {"  7x", 0, 7}, {"-1", 0, -1}, {"65537", 0, 1},
    };
    scoped_env env;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.env ? r.env : "(unset)");
        env.set("QMBSOUND", r.env);
        cfg_st.cfg_sound = r.cfg;
        snd_env();
        EXPECT_EQ(snd_is_on(), r.want);
    }
}
