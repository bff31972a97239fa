// player_test.cpp - hops, riding, the ways to die, the passenger.
#include "game/aliens.h"
#include "game/goals.h"
#include "game/player.h"
#include "play_fixture.h"

class PlayerTest : public PlayTest {
  protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        for (int16_t i = 0; i < MAX_LANES; i++)
            lanes[i].y = (int16_t)(16 * i);
        for (int i : {3, 5})
            lanes[i].type = OBJ_LOG;
        for (int i : {4, 6})
            lanes[i].type = OBJ_LOG2;
        for (int i = 8; i < 12; i++)
            lanes[i].type = OBJ_ROAD;
        place(160, 192);
    }
    void place(int16_t x, int16_t y)
    {
        G->player.active = 1;
        G->player.x16 = (int16_t)(x * 16);
        G->player.x = x;
        G->player.y = y;
        G->player.mode = 0;
        G->player.state = 0;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; i++) {
            G->gbl_frame++;
            player_doframe(G);
            snd_doframe();
        }
    }
};

TEST_F(PlayerTest, HopScoresOncePerNewRow)
{
    G->gbl_mult = 3;
    kbd_st.kbd_table[SC_UP] = KBD_DOWN | KBD_PRESSED;
    frames(1);
    EXPECT_EQ(G->player.mode, 1);
    EXPECT_EQ(G->player.y, 188);
    EXPECT_EQ(snd_playing(), SND_HOP);
    frames(3);
    EXPECT_EQ(G->player.y, 176);
    EXPECT_EQ(G->player.mode, 0);
    EXPECT_EQ(G->gbl_score, 0);
    kbd_st.kbd_table[SC_UP] = 0;
    frames(1); // the landing row counts at the next idle frame
    EXPECT_EQ(G->gbl_score, 30);
    EXPECT_EQ(G->gbl_best_y, 176);
    // back down and up again: no points for a row already reached
    kbd_st.kbd_table[SC_DOWN] = KBD_DOWN;
    frames(4);
    kbd_st.kbd_table[SC_DOWN] = 0;
    kbd_st.kbd_table[SC_UP] = KBD_DOWN;
    frames(4);
    kbd_st.kbd_table[SC_UP] = 0;
    frames(1);
    EXPECT_EQ(G->player.y, 176);
    EXPECT_EQ(G->gbl_score, 30);
}

TEST_F(PlayerTest, LaterArrowWinsAndBottomRowHolds)
{
    kbd_st.kbd_table[SC_UP] = KBD_DOWN;
    kbd_st.kbd_table[SC_LEFT] = KBD_DOWN;
    frames(4);
    EXPECT_EQ(G->player.dir, 3);
    EXPECT_EQ(G->player.x, 144);
    EXPECT_EQ(G->player.y, 192);
    kbd_st.kbd_table[SC_UP] = 0;
    kbd_st.kbd_table[SC_LEFT] = 0;
    // Down on the bottom row: every step taken back, the chirp every hop.
    kbd_st.kbd_table[SC_DOWN] = KBD_DOWN;
    for (int hop = 0; hop < 3; hop++) {
        snd_stop();
        frames(1);
        EXPECT_EQ(snd_playing(), SND_HOP);
        EXPECT_EQ(G->player.y, 192);
        frames(3);
        EXPECT_EQ(G->player.y, 192);
    }
}

TEST_F(PlayerTest, WaitingPlayerIsStillAndUnseen)
{
    G->player.mode = 2;
    G->player.count = 2;
    kbd_st.kbd_table[SC_UP] = KBD_DOWN;
    frames(5);
    EXPECT_EQ(G->player.y, 192);
    EXPECT_EQ(G->player.shape, 120);
    for (int y = 180; y < 200; y++)
        for (int x = 140; x < 180; x++)
            ASSERT_EQ(pixel(x, y), 0);
    G->player.count = 3; // the per-second tick counted the third second
    frames(1);
    EXPECT_EQ(G->player.mode, 1);
    EXPECT_EQ(G->player.y, 188);
}

TEST_F(PlayerTest, WaterKillsBetweenLogsNotInTheAir)
{
    // Row 5, nothing under the player: standing there drowns.
    EXPECT_EQ(aliens_checkaliens(G, 160, 80), 1);
    // mid-hop over the same water
    EXPECT_EQ(aliens_checkaliens(G, 160, 84), 0);
    // a log (96 wide) under the player saves it, across the wrap too
    aliens[0] = mkobj({1, OBJ_LOG, 0, 0, 0, 310, 80, 0, 0, 0, 400, 5});
    EXPECT_EQ(aliens_checkaliens(G, 20, 80), 0);
    EXPECT_EQ(aliens_checkaliens(G, 100, 80), 1);
    // a car close by runs the player over; the first close entry decides
    aliens[1] = mkobj({1, OBJ_ROAD, 0, 0, 0, 150, 128, 0, 0, 0, 200, 8});
    EXPECT_EQ(aliens_checkaliens(G, 160, 128), 1);
    EXPECT_EQ(aliens_checkaliens(G, 171, 128), 0);
    aliens[2] = mkobj({1, OBJ_WALKER, 0, 0, 0, 60, 112, 0, 0, 0, 750, 7});
    EXPECT_EQ(aliens_checkaliens(G, 72, 112), 1);
    EXPECT_EQ(aliens_checkaliens(G, 73, 112), 0);
}

TEST_F(PlayerTest, RidingKeepsThePhaseAndEdgesKill)
{
    lanes[5].speed = 23;
    lanes[5].x16 = 5;
    aliens[0] = mkobj({1, OBJ_LOG, 0, 0, 2405, 150, 80, 23, 0, 0, 400, 5});
    place(150, 80);
    G->player.x16 = 2405;
    for (int f = 0; f < 40; f++) {
        lanes[5].x16 = (int16_t)(lanes[5].x16 + 23);
        aliens[0].x16 = (int16_t)(((aliens[0].x16 + 23) & ~15) | (lanes[5].x16 & 15));
        aliens[0].x = (int16_t)(aliens[0].x16 >> 4);
        frames(1);
        ASSERT_EQ(G->player.x16 - aliens[0].x16, 0) << f;
        ASSERT_EQ(G->player.state, 0);
        ASSERT_EQ(G->player.speed, 23);
    }
    // carried to within 4 pixels of the edge: dies there
    place(4, 80);
    lanes[5].speed = 0;
    lanes[5].x16 = 0;
    aliens[0].x = 4;
    frames(1);
    EXPECT_EQ(G->player.state, 1);
    EXPECT_EQ(snd_playing(), SND_DEATH);
    // on the road the player is held to pixels 8..311 instead
    place(300, 128);
    kbd_st.kbd_table[SC_RIGHT] = KBD_DOWN;
    frames(8);
    EXPECT_EQ(G->player.x, 311);
    EXPECT_EQ(G->player.state, 0);
}

TEST_F(PlayerTest, DeathTakesALifeOrEndsTheGame)
{
    player_kill(G);
    player_kill(G);
    EXPECT_EQ(G->player.state, 1);
    frames(38);
    EXPECT_EQ(G->player.state, 39);
    EXPECT_EQ(G->gbl_lives, 4);
    frames(1);
    EXPECT_EQ(G->player.state, 0);
    EXPECT_EQ(G->gbl_lives, 3);
    EXPECT_EQ(G->gbl_pass, 0);
    EXPECT_EQ(G->gbl_gameover, 0);
    G->gbl_pass = 1;
    G->gbl_lives = 1;
    player_kill(G);
    frames(39);
    EXPECT_EQ(G->gbl_lives, 0);
    EXPECT_EQ(G->gbl_gameover, 1);
}

TEST_F(PlayerTest, GoalRowRules)
{
    goals[0] = mkobj({1, 0, 0, 0, 0, 160, 28});
    G->gbl_best_y = 48;
    place(160, 48);
    kbd_st.kbd_table[SC_UP] = KBD_DOWN;
    frames(4);
    EXPECT_EQ(G->player.y, 32);
    EXPECT_EQ(goals[0].filled, 1);
    EXPECT_EQ(G->gbl_pass, 0);
    EXPECT_EQ(G->gbl_wavestate, 2);
    // the bank beside the slots kills
    G->gbl_wavestate = 1;
    G->gbl_pass = 1;
    place(100, 48);
    frames(2);
    EXPECT_EQ(G->player.state, 1);
}

TEST_F(PlayerTest, UnknownTypeInCollisionTest)
{
    aliens[9] = mkobj({1, 55});
    EXPECT_EXIT(aliens_checkaliens(G, 10, 10), ::testing::ExitedWithCode(105), "");
}

class PassengerTest : public PlayerTest {
  protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        aliens[0] = mkobj({1, OBJ_LOG, 0, 0, 1600, 100, 48, 0, 0, 0, 400, 3});
        G->gbl_passenger = OBJ{};
        G->gbl_passenger.active = 1;
        G->gbl_passenger.carrier = &aliens[0];
        G->gbl_passenger.x16 = 1600;
        G->gbl_passenger.x = 100;
        G->gbl_passenger.y = 48;
        G->gbl_passenger.mode = 0;
    }
};

TEST_F(PassengerTest, ClassicPassengerWalksOnlySideways)
{
    for (int mode = 0; mode < 2; mode++) {
        cfg_st.cfg_mode = mode;
        bool moved_y = false;
        for (int f = 0; f < 2000; f++) {
            passenger_doframe(G);
            const OBJ &p = G->gbl_passenger;
            // it keeps to its log (96 x 14): |ox| <= 45, |oy| <= 5
            ASSERT_LE(std::abs(p.ox), 45);
            ASSERT_LE(std::abs(p.oy), 5);
            if (mode == 0) {
                ASSERT_EQ(p.oy, 0);
            }
            moved_y |= p.oy != 0;
        }
        EXPECT_EQ(moved_y, mode == 1);
    }
}

TEST_F(PassengerTest, PickUpScoresAndDyingLosesIt)
{
    G->gbl_mult = 2;
    place(108, 48);
    passenger_doframe(G);
    EXPECT_EQ(G->gbl_passenger.carrier, &G->player);
    EXPECT_EQ(G->gbl_score, 300);
    EXPECT_EQ(snd_playing(), SND_PICKUP);
    EXPECT_EQ(scores[0].active, 1);
    EXPECT_EQ(scores[0].shape, 822);
    // it rides along
    G->player.x16 = 2000;
    G->player.dir = 3;
    passenger_doframe(G);
    EXPECT_EQ(G->gbl_passenger.x16, 2000);
    EXPECT_EQ(G->gbl_passenger.shape, 803);
    G->player.state = 5;
    passenger_doframe(G);
    EXPECT_EQ(G->gbl_passenger.active, 0);
}

TEST_F(PassengerTest, HiddenUntilItsLogWraps)
{
    G->gbl_passenger.mode = 1;
    place(100, 48); // right beside it, but it is hidden
    passenger_doframe(G);
    EXPECT_EQ(G->gbl_passenger.carrier, &aliens[0]);
    // the log jumps half the playfield (as across the edge): the passenger shows
    aliens[0].x16 = 4800;
    aliens[0].x = 300;
    passenger_doframe(G);
    EXPECT_EQ(G->gbl_passenger.mode, 0);
    // its log gone, the passenger goes too
    aliens[0].active = 0;
    passenger_doframe(G);
    EXPECT_EQ(G->gbl_passenger.active, 0);
}
