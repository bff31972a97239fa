// goals_test.cpp - points, extra lives, goal slots, the creature and the fly.
#include "game/aliens.h"
#include "game/goals.h"
#include "play_fixture.h"

using GoalsTest = PlayTest;

TEST_F(GoalsTest, PointsTakeTheMultiplier)
{
    G->gbl_mult = 4;
    score_add(G, 10);
    EXPECT_EQ(G->gbl_score, 40);
    score_add(G, -5);
    EXPECT_EQ(G->gbl_score, 20);
}

// Adds 10 points at a time from 0 and returns the scores at which a life
// was given.
static std::vector<int32_t> life_scores(game_state *G, int32_t first, int32_t upto)
{
    G->gbl_score = 0;
    G->gbl_mult = 1;
    G->gbl_lives = 4;
    G->gbl_life_next = G->gbl_life_step = first;
    std::vector<int32_t> at;
    while (G->gbl_score < upto) {
        int16_t before = G->gbl_lives;
        score_add(G, 10);
        if (G->gbl_lives != before)
            at.push_back(G->gbl_score);
    }
    return at;
}

TEST_F(GoalsTest, ExtraLivesAtRisingThresholds)
{
    EXPECT_EQ(life_scores(G, 10000, 160000), (std::vector<int32_t>{10000, 20000, 40000, 70000, 110000, 160000}));
    EXPECT_EQ(life_scores(G, 20000, 220000), (std::vector<int32_t>{20000, 40000, 70000, 110000, 160000, 220000}));
    EXPECT_EQ(snd_playing(), SND_LIFE);
    // Two thresholds at once: one life now, the other at the next points.
    G->gbl_score = 9990;
    G->gbl_lives = 4;
    G->gbl_life_next = G->gbl_life_step = 10000;
    score_add(G, 20000);
    EXPECT_EQ(G->gbl_lives, 5);
    score_add(G, 1);
    EXPECT_EQ(G->gbl_lives, 6);
    EXPECT_EQ(G->gbl_life_next, 40000);
}

TEST_F(GoalsTest, ArrivalResults)
{
    goals[0] = mkobj({1, 0, 0, 0, 0, 28, 28});
    goals[1] = mkobj({1, 0, 0, 0, 0, 94, 28});
    goals[1].filled = 1;
    goals[2] = mkobj({1, 0, 0, 1, 0, 160, 28}); // the creature blocks it
    struct Row {
        int16_t x, y, want;
    };
    const Row rows[] = {
        {33, 36, 2}, {23, 40, 2},  {34, 36, 3},  {22, 36, 3}, // 5 pixels off is still in reach
        {94, 32, 3}, {160, 32, 3}, {200, 32, 3},              // filled, blocked, the bank
    };
    for (const Row &r : rows)
        EXPECT_EQ(goal_arrive(G, r.x, r.y), r.want) << r.x << "," << r.y;
    EXPECT_EQ(goals[0].filled, 0);
    // with the fly: 500 more, its pop-up beside the player
    goals[0].fly = 10;
    G->player.x = 30;
    G->player.y = 32;
    G->gbl_mult = 2;
    EXPECT_EQ(goal_arrive(G, 30, 32), 1);
    EXPECT_EQ(goals[0].filled, 1);
    EXPECT_EQ(G->gbl_score, 1000);
    EXPECT_EQ(snd_playing(), SND_FLY);
    EXPECT_EQ(scores[0].shape, 821);
    EXPECT_EQ(scores[0].x, 15 * 16);
}

TEST_F(GoalsTest, LastSlotWithEverything)
{
    goals[0] = mkobj({1, 0, 0, 0, 0, 160, 28});
    goals[0].fly = 5;
    goals[1] = mkobj({1, 0, 0, 0, 0, 94, 28});
    goals[1].filled = 1;
    G->gbl_mult = 3;
    G->gbl_bonus_secs = 40;
    G->gbl_timer = 17;
    G->gbl_passenger.active = 1;
    G->gbl_passenger.carrier = &G->player;
    G->player.x = 160;
    G->player.y = 32;
    ASSERT_EQ(goal_arrive(G, 160, 32), 1);
    goal_reached(G);
    // 500 + 410 + 800 and 2 x 57 seconds, all times 3
    EXPECT_EQ(G->gbl_score, (500 + 410 + 800 + 2 * 57) * 3);
    EXPECT_EQ(G->gbl_wavestate, 2);
    EXPECT_EQ(G->gbl_pass, 0);
    EXPECT_STREQ(G->gbl_message, "Level Complete!!  Time Bonus:  342");
    EXPECT_EQ(snd_playing(), SND_DONE);
    EXPECT_EQ(scores[1].shape, 820);
    // A wave of time-outs: the bonus is negative, shown as the points it
    // takes off.
    goals[0].filled = 0;
    goals[0].fly = 0;
    G->gbl_passenger.active = 0;
    G->gbl_bonus_secs = -20;
    G->gbl_timer = 2;
    G->gbl_score = 1000;
    goal_arrive(G, 160, 32);
    goal_reached(G);
    EXPECT_STREQ(G->gbl_message, "Level Complete!!  Time Bonus: -108");
    EXPECT_EQ(G->gbl_score, 1000 + 410 * 3 - 108);
    // a slot left open: only the pass ends
    goals[1].filled = 0;
    goals[0].filled = 1;
    G->gbl_wavestate = 1;
    G->gbl_passenger.active = 0;
    G->gbl_score = 0;
    goal_reached(G);
    EXPECT_EQ(G->gbl_wavestate, 1);
    EXPECT_EQ(G->gbl_score, 410 * 3);
    EXPECT_EQ(snd_playing(), SND_GOAL);
}

TEST_F(GoalsTest, CreatureFramesAndBlocking)
{
    OBJ g{};
    g.count = 1;
    std::vector<int16_t> frames;
    int blocked_from = -1, blocked_to = -1;
    while (g.count) {
        int16_t c = (int16_t)(g.count + 1);
        int16_t f = goal_creature_frame(g);
        frames.push_back(f);
        if (f >= 603 && blocked_from < 0)
            blocked_from = c;
        if (f >= 603)
            blocked_to = c;
    }
    EXPECT_EQ(frames.size(), 111u); // counts 2..111, then the one that ends it
    EXPECT_EQ(frames.front(), 600);
    EXPECT_EQ(frames[29], 607); // count 31: risen
    EXPECT_EQ(frames[78], 607); // count 80 shows the first sinking frame
    EXPECT_EQ(frames.back(), 600);
    EXPECT_EQ(blocked_from, 12);
    EXPECT_EQ(blocked_to, 99);
}

TEST_F(GoalsTest, CreatureAndFlyInTheSlots)
{
    // The creature comes at the first frame past the interval at which
    // random(20) draws 0 (from the fixture's seed), shows for 110 frames,
    // blocks the slot from its 11th to its 98th (counts 12 to 99), and the
    // next one waits the interval again.
    G->gbl_goal_interval = 60;
    int first = G->gbl_goal_interval - 1;
    while (pc_random(20) != 0)
        first++;
    pc_srand(12345);
    goals[0] = mkobj({1, 0, 0, 0, 0, 160, 28});
    int start = -1, ended = -1, shows = 0;
    for (int f = 0; f < 3000; f++) {
        goals_doframe(G);
        ASSERT_FALSE(goals[0].count && goals[0].fly);
        if (goals[0].count && start < 0) {
            if (shows)
                ASSERT_GE(f - ended, G->gbl_goal_interval) << "frame " << f;
            else
                EXPECT_EQ(f, first);
            start = f;
            shows++;
        }
        if (start < 0) {
            EXPECT_EQ(goals[0].state, 0) << "frame " << f;
            continue;
        }
        int i = f - start; // the creature's frame, from 0
        EXPECT_EQ(goals[0].state, i >= 10 && i <= 97) << "frame " << f << ", the creature's " << i;
        EXPECT_EQ(goals[0].count != 0, i < 110) << "frame " << f << ", the creature's " << i;
        if (i == 110) {
            start = -1;
            ended = f;
        }
    }
    EXPECT_GE(shows, 3);

    // The fly comes when due and leaves after 90 frames.
    goals[0] = mkobj({1, 0, 0, 0, 0, 160, 28});
    G->gbl_goal_interval = 30000;
    G->gbl_fly_due = 1;
    int f = 0;
    while (!goals[0].fly && f++ < 5000)
        goals_doframe(G);
    // it counts its first frame at once
    ASSERT_EQ(goals[0].fly, 2);
    EXPECT_EQ(G->gbl_fly_due, 0);
    int stay = 1;
    while (goals[0].fly) {
        goals_doframe(G);
        if (goals[0].fly)
            stay++;
    }
    EXPECT_EQ(stay, 89);
    // a filled slot shows neither
    goals[0].filled = 1;
    goals[0].fly = 3;
    goals[0].count = 9;
    goals_doframe(G);
    EXPECT_EQ(goals[0].fly, 0);
    EXPECT_EQ(goals[0].count, 0);
    EXPECT_EQ(goals[0].state, 0);
}

TEST_F(GoalsTest, FlyClock)
{
    G->gbl_fly_secs = 0;
    G->gbl_fly_due = 0;
    int secs = 0;
    while (!G->gbl_fly_due) {
        goals_flyclock(G);
        secs++;
        ASSERT_LE(secs, 54);
    }
    EXPECT_GE(secs, 30);
    EXPECT_EQ(G->gbl_fly_secs, 0);
}

// The slots draw the same shapes at the same places every frame: once
// drawn, a frame draws and marks them again only when what they show
// changes or something has written over their rows, and the pixels are
// those of drawing every frame.
TEST_F(GoalsTest, UnchangedSlotsAreNotDrawnAgain)
{
    goals[0] = mkobj({1, 0, 0, 0, 0, 160, 28});
    G->gbl_goal_interval = 30000; // no creature
    auto frame = [&]() {
        memset(vdr.vdr_dirty, 0, VDR_TILES);
        goals_doframe(G);
        int marked = 0;
        for (int t = 0; t < VDR_TILES; t++)
            marked += vdr.vdr_dirty[t] != 0;
        return marked;
    };
    EXPECT_GT(frame(), 0);
    EXPECT_EQ(pixel(160, 28), 300 & 255);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(pixel(160, 28), 300 & 255);
    // written over, though elsewhere in the row: drawn again
    vdr_erase_shape(160, 28, game_shape(300));
    EXPECT_EQ(pixel(160, 28), 0);
    EXPECT_GT(frame(), 0);
    EXPECT_EQ(pixel(160, 28), 300 & 255);
    // the slot filled: the frog drawn over it
    goals[0].filled = 1;
    EXPECT_GT(frame(), 0);
    EXPECT_EQ(pixel(160, 30), 280 & 255);
    EXPECT_EQ(frame(), 0);
    // a new frame from the background brings everything back
    vdr_clear(0);
    EXPECT_GT(frame(), 0);
    EXPECT_EQ(pixel(160, 30), 280 & 255);
}
