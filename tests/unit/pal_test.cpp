// Palette fades, the palette stack and the tick waits.
#include "gfx/pal.h"
#include "platform/pc.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// With wait 1 the fade calls tick_wait after each step; the idle hook then
// sees the DAC as that step left it.  tick_last tells the steps apart.
std::vector<uint8_t> trace;
int trace_entry;
int32_t trace_last_tick = -1;

void trace_hook()
{
    if (trace_last_tick != pal_st.tick_last) {
        trace_last_tick = pal_st.tick_last;
        trace.push_back(pc_dac()[trace_entry]);
    }
}

std::vector<uint8_t> fade_trace(const uint8_t *from, const uint8_t *to, int16_t steps, int entry)
{
    trace.clear();
    trace_entry = entry;
    tick_wait();
    trace_last_tick = pal_st.tick_last;
    pal_st.tick_idle_hook = trace_hook;
    pal_fade(from, to, steps, 1);
    pal_st.tick_idle_hook = nullptr;
    // The hook saw the first step only after its tick_wait began; the
    // first recorded value belongs to the second step.  Put step 0 (the
    // start palette) in front, and the end palette after.
    trace.insert(trace.begin(), from[entry]);
    trace.push_back(pc_dac()[entry]);
    return trace;
}

TEST(Palette, FadeFromBlackHitsTheListedValues)
{
    uint8_t from[768] = {}, to[768];
    memset(to, 63, sizeof to);
    std::vector<uint8_t> want = {0, 3, 7, 10, 14, 17, 21, 24, 28, 31, 35, 38, 42, 45, 49, 52, 56, 59, 63};
    EXPECT_EQ(want, fade_trace(from, to, 18, 0));
    EXPECT_EQ(0, memcmp(pc_dac(), to, 768));
}

TEST(Palette, FadeDownTruncatesTowardTheStart)
{
    uint8_t from[768], to[768] = {};
    memset(from, 63, sizeof from);
    std::vector<uint8_t> t = fade_trace(from, to, 18, 5);
    EXPECT_EQ((std::vector<uint8_t>{63, 60, 56, 53}), std::vector<uint8_t>(t.begin(), t.begin() + 4));
    EXPECT_EQ(0, t.back());
}

TEST(Palette, FadeWithNoStepsJumps)
{
    uint8_t from[768] = {}, to[768];
    memset(to, 20, sizeof to);
    memset(pal_st.pal_work, 99, sizeof pal_st.pal_work);
    pal_fade(from, to, 0, 0);
    EXPECT_EQ(20, pc_dac()[100]);
    EXPECT_EQ(99, pal_st.pal_work[0]); // never computed a step, never divided
    pal_fade(to, from, -3, 0);
    EXPECT_EQ(0, pc_dac()[100]);
}

TEST(Palette, FadeTakesTwoRetracesPerWrite)
{
    // s + 2 writes of two retraces each: about 2 * 20 / 70 s for 18 steps.
    uint8_t a[768] = {}, b[768];
    memset(b, 1, sizeof b);
    uint32_t t0 = pc_ticks_peek();
    pal_fade(a, b, 18, 0);
    uint32_t dt = pc_ticks_peek() - t0;
    EXPECT_GE(dt, 9u); // 40 retraces = 0.57 s = 10.4 ticks
    EXPECT_LE(dt, 12u);
}

TEST(Palette, StackSavesFiveAndIgnoresTheRest)
{
    uint8_t p[768];
    for (int n = 0; n < 6; n++) {
        memset(p, n + 1, sizeof p);
        pal_set_range(p, 256, 0);
        pal_stack(1);
    }
    for (int n = 5; n >= 1; n--) {
        pal_stack(2);
        EXPECT_EQ(n, pc_dac()[0]) << "pop restores push " << n;
    }
    memset(p, 42, sizeof p);
    pal_set_range(p, 256, 0);
    pal_stack(2); // sixth pop: nothing left
    EXPECT_EQ(42, pc_dac()[0]);
    pal_stack(7); // unknown operation
    EXPECT_EQ(42, pc_dac()[0]);
}

TEST(Palette, RangesAndConversions)
{
    uint8_t p[6] = {1, 2, 3, 4, 5, 6}, back[6] = {};
    pal_set_range(p, 2, 254);
    pal_get_range(back, 2, 254);
    EXPECT_EQ(0, memcmp(p, back, 6));

    uint8_t eight[768] = {};
    eight[0] = 255;
    eight[1] = 3;
    eight[2] = 4;
    pal_8to6(eight);
    EXPECT_EQ(63, eight[0]);
    EXPECT_EQ(0, eight[1]);
    EXPECT_EQ(1, eight[2]);

    for (int i = 0; i < 768; i++)
        eight[i] = (uint8_t)(i % 64);
    pal_set_range(eight, 256, 0);
    pal_mirror_low();
    EXPECT_EQ(0, memcmp(pc_dac(), pc_dac() + 384, 384));
}

TEST(Ticks, WaitReturnsEachTickOnce)
{
    uint16_t a = tick_wait();
    uint16_t b = tick_wait();
    EXPECT_EQ((uint16_t)(a + 1), b);
    uint32_t t0 = tick_get32();
    tick_delay(5);
    EXPECT_EQ(t0 + 5, tick_get32());
    tick_delay(0);
    EXPECT_EQ(t0 + 5, tick_get32());
}

TEST(Ticks, DelayOfOneNeedNotWaitAfterATickPassed)
{
    tick_wait();
    pc_sleep_ticks(2); // time passes without tick_wait noticing
    uint32_t t0 = tick_get32();
    tick_delay(1);
    EXPECT_EQ(t0, tick_get32());
}

} // namespace
