// motion_test.cpp - moving, wrapping and drawing the lanes' objects.
#include "game/aliens.h"
#include "game/goals.h"
#include "game/hud.h"
#include "game/lanes.h"
#include "game/player.h"
#include "game/popups.h"
#include "play_fixture.h"
#include "services/ab.h"

using MotionTest = PlayTest;

TEST_F(MotionTest, WrapCopiesAtBothEdges)
{
    // 40 wide, hot spot at the right end: a copy at x + 320 shows at 300..319.
    set_shape(501, 40, 1, 39, 0);
    // 40 wide, hot spot at the left end: a copy at x - 320 shows at 0..
    set_shape(502, 40, 1, 0, 0);
    struct Row {
        int16_t shape, x;
        int px;
        bool copy;
    };
    const Row rows[] = {
        {501, 19, 319, true},
        {501, 20, 319, false},
        {502, 299, 0, true},
        {502, 298, 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.x);
        vdr_clear(0);
        lane_draw(r.x, 50, r.shape);
        EXPECT_EQ(pixel(r.px, 50) != 0, r.copy);
        // the erase takes the same copies away
        lane_erase(r.x, 50, r.shape);
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(pixel(x, 50), 0) << x;
    }
}

TEST_F(MotionTest, VehiclesWrapAndFaceTheirWay)
{
    lanes[8].speed = 20;
    lanes[9].speed = -20;
    OBJ &a = aliens[0], &b = aliens[1];
    a = mkobj({1, OBJ_ROAD, 6, 0, 5110, 0, 128, 0, 0, 0, 0, 8});
    b = mkobj({1, OBJ_ROAD, 6, 0, 5, 0, 144, 0, 0, 0, 0, 9});
    aliens_doaliens(G, 1); // river call: the road stays put
    EXPECT_EQ(a.x16, 5110);
    aliens_doaliens(G, 0);
    EXPECT_EQ(a.x16, 10);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.shape, 206);
    EXPECT_EQ(b.x16, 5105);
    EXPECT_EQ(b.x, 319);
    EXPECT_EQ(b.shape, 207);
    EXPECT_EQ(b.speed, -20);
}

TEST_F(MotionTest, LanePhaseWrapsModulo65536)
{
    lanes[3].x16 = 32760;
    lanes[3].speed = 100;
    lanes[4].x16 = -32760;
    lanes[4].speed = -100;
    aliens_doaliens(G, 1);
    EXPECT_EQ(lanes[3].x16, (int16_t)(32760 + 100 - 65536));
    EXPECT_EQ(lanes[4].x16, (int16_t)(-32760 - 100 + 65536));
    EXPECT_EQ(lanes[3].x, lanes[3].x16 >> 4);
}

TEST_F(MotionTest, RiverObjectsShareTheLanePhase)
{
    lanes[3] = OBJ{};
    lanes[3].type = OBJ_LOG;
    lanes[3].speed = 37;
    lanes[4].type = OBJ_LOG2;
    lanes[4].speed = -29;
    for (int i = 0; i < 3; i++) {
        aliens[i] = mkobj({1, OBJ_LOG, 1, 0, (int16_t)(1000 * i + 3), 0, 48, 0, 0, 0, 0, 3});
        aliens[3 + i] = mkobj({1, OBJ_LOG2, 0, 0, (int16_t)(1700 * i + 9), 0, 64, 0, 0, 0, 0, 4});
    }
    // Checked between the river call and the road call, where the player
    // reads the lane's phase.
    for (int f = 0; f < 300; f++) {
        aliens_doaliens(G, 1);
        for (int i = 0; i < 6; i++) {
            const OBJ &a = aliens[i];
            ASSERT_EQ(a.x16 & 15, G->gbl_lanes[a.lane].x16 & 15);
            ASSERT_GE(a.x16, 0);
            ASSERT_LT(a.x16, 5120);
        }
        aliens_doaliens(G, 0);
    }
    EXPECT_EQ(aliens[0].shape, 401);
    EXPECT_EQ(aliens[3].shape, 710);
}

TEST_F(MotionTest, SpeedUpStopsAt112)
{
    for (int i = 0; i < MAX_LANES; i++)
        lanes[i].speed = (int16_t)(i & 1 ? 111 : -111);
    lanes[7].speed = 0; // the median never moves
    int reached = 0;
    for (int run = 0; run < 2000; run++) {
        G->gbl_speedup_acc = 249;
        lanes_speedup(G);
        ASSERT_EQ(G->gbl_speedup_acc, 0);
    }
    for (int i = 0; i < MAX_LANES; i++) {
        int s = lanes[i].speed < 0 ? -lanes[i].speed : lanes[i].speed;
        if (i == 7) {
            EXPECT_EQ(s, 0);
            continue;
        }
        EXPECT_GE(s, 111);
        EXPECT_LE(s, 113);
        EXPECT_EQ(lanes[i].speed < 0, (i & 1) == 0);
        reached += s >= 112;
    }
    EXPECT_GT(reached, 0);
    // Below the threshold nothing happens.
    G->gbl_level = 5;
    G->gbl_speedup_acc = 200;
    lanes_speedup(G);
    EXPECT_EQ(G->gbl_speedup_acc, 205);
}

TEST_F(MotionTest, WalkerAimsTheShortWayRound)
{
    struct Row {
        int16_t px, wx;
        int16_t dir;
    };
    const Row rows[] = {
        {100, 100, 1},  // right above the player: turns right
        {50, 100, -1},  // player to the left
        {150, 100, 1},  // player to the right
        {300, 100, -1}, // far right: shorter across the left edge
        {10, 250, 1},   // far left: shorter across the right edge
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.px);
        G->player.x = r.px;
        OBJ &w = aliens[0];
        w = mkobj({1, OBJ_WALKER, 0, 0, (int16_t)(r.wx * 16), r.wx, 112, 16, 0, 0, 0, 7});
        aliens_doaliens(G, 1);
        EXPECT_EQ(w.dir, r.dir);
        EXPECT_GE(w.count, 15);
        EXPECT_LE(w.count, 34);
        EXPECT_EQ(w.x16, r.wx * 16 + 16 * r.dir);
        EXPECT_EQ(w.shape >= 760, r.dir < 0);
        // it keeps its way until the count runs out
        int16_t c = w.count;
        G->player.x = (int16_t)(r.px + 160);
        aliens_doaliens(G, 1);
        EXPECT_EQ(w.dir, r.dir);
        EXPECT_EQ(w.count, c - 1);
    }
}

TEST_F(MotionTest, UnknownTypeEndsTheProgram)
{
    aliens[4] = mkobj({1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EXIT(aliens_doaliens(G, 1), ::testing::ExitedWithCode(105), "");
    // an inactive entry is never looked at
    aliens[4].active = 0;
    aliens_doaliens(G, 1);
}

TEST_F(MotionTest, EraseRestoresWhatWasDrawn)
{
    lanes[8].speed = 30;
    aliens[0] = mkobj({1, OBJ_ROAD, 0, 0, 5100, 0, 128, 0, 0, 0, 0, 8});
    aliens_doaliens(G, 0);
    bool drawn = false;
    for (int x = 0; x < 320; x++)
        drawn |= pixel(x, 130) != 0;
    EXPECT_TRUE(drawn);
    game_erase(G);
    for (int x = 0; x < 320; x++)
        ASSERT_EQ(pixel(x, 130), 0) << x;
}

// Many frames of play at every level up to 40, under random arrow keys:
// everything stays on the playfield and nothing reads or writes out of
// bounds (the sanitizer build checks the latter).
TEST_F(MotionTest, SoakThroughTheLevels)
{
    for (int16_t level = 1; level <= 40; level++) {
        SCOPED_TRACE(level);
        cfg_st.cfg_mode = (uint8_t)(level & 1);
        G->gbl_level = (int16_t)(level - 1);
        G->gbl_wavestate = 0;
        initwave(G);
        ASSERT_EQ(G->gbl_level, level);
        for (int f = 0; f < 400; f++) {
            G->gbl_frame++;
            memset((void *)kbd_st.kbd_table, 0, sizeof kbd_st.kbd_table);
            const uint8_t arrows[4] = {SC_UP, SC_RIGHT, SC_DOWN, SC_LEFT};
            kbd_st.kbd_table[arrows[pc_random(4)]] = KBD_DOWN;
            if (G->gbl_pass == 0)
                init_initpass(G);
            if (G->player.mode == 2)
                G->player.count = 3;
            game_erase(G);
            goals_doframe(G);
            aliens_doaliens(G, 1);
            player_doframe(G);
            passenger_doframe(G);
            aliens_doaliens(G, 0);
            hud_draw(G);
            snd_doframe();
            popups_doframe(G);
            vdr_show(1);
            if (G->gbl_gameover) {
                G->gbl_gameover = 0;
                G->gbl_lives = 4;
                G->gbl_pass = 0;
            }
            if (G->gbl_wavestate != 1)
                G->gbl_wavestate = 1; // stay in this wave
            for (int i = 0; i < MAX_ALIENS; i++) {
                if (!aliens[i].active)
                    continue;
                ASSERT_GE(aliens[i].x16, 0);
                ASSERT_LT(aliens[i].x16, 5120);
                ASSERT_EQ(aliens[i].x, aliens[i].x16 >> 4);
            }
            ASSERT_GE(G->player.y, 32);
            ASSERT_LE(G->player.y, 192);
            if (G->gbl_passenger.active) {
                ASSERT_GE(G->gbl_passenger.x16, 0);
                ASSERT_LT(G->gbl_passenger.x16, 5120);
            }
        }
    }
}
