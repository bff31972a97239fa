// player_test.cpp - hops, riding, the ways to die, the passenger.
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
        player.active = 1;
        player.x16 = (int16_t)(x * 16);
        player.x = x;
        player.y = y;
        player.mode = 0;
        player.state = 0;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; i++) {
            gbl_frame++;
            player_doframe();
            snd_doframe();
        }
    }
};

TEST_F(PlayerTest, HopScoresOncePerNewRow)
{
    gbl_mult = 3;
    kbd_table[SC_UP] = KBD_DOWN | KBD_PRESSED;
    frames(1);
    EXPECT_EQ(player.mode, 1);
    EXPECT_EQ(player.y, 188);
    EXPECT_EQ(snd_playing(), SND_HOP);
    frames(3);
    EXPECT_EQ(player.y, 176);
    EXPECT_EQ(player.mode, 0);
    EXPECT_EQ(gbl_score, 0);
    kbd_table[SC_UP] = 0;
    frames(1); // the landing row counts at the next idle frame
    EXPECT_EQ(gbl_score, 30);
    EXPECT_EQ(gbl_best_y, 176);
    // back down and up again: no points for a row already reached
    kbd_table[SC_DOWN] = KBD_DOWN;
    frames(4);
    kbd_table[SC_DOWN] = 0;
    kbd_table[SC_UP] = KBD_DOWN;
    frames(4);
    kbd_table[SC_UP] = 0;
    frames(1);
    EXPECT_EQ(player.y, 176);
    EXPECT_EQ(gbl_score, 30);
}

TEST_F(PlayerTest, LaterArrowWinsAndBottomRowHolds)
{
    kbd_table[SC_UP] = KBD_DOWN;
    kbd_table[SC_LEFT] = KBD_DOWN;
    frames(4);
    EXPECT_EQ(player.dir, 3);
    EXPECT_EQ(player.x, 144);
    EXPECT_EQ(player.y, 192);
    kbd_table[SC_UP] = 0;
    kbd_table[SC_LEFT] = 0;
    // Down on the bottom row: every step taken back, the chirp every hop.
    kbd_table[SC_DOWN] = KBD_DOWN;
    for (int hop = 0; hop < 3; hop++) {
        snd_stop();
        frames(1);
        EXPECT_EQ(snd_playing(), SND_HOP);
        EXPECT_EQ(player.y, 192);
        frames(3);
        EXPECT_EQ(player.y, 192);
    }
}

TEST_F(PlayerTest, WaitingPlayerIsStillAndUnseen)
{
    player.mode = 2;
    player.count = 2;
    kbd_table[SC_UP] = KBD_DOWN;
    frames(5);
    EXPECT_EQ(player.y, 192);
    EXPECT_EQ(player.shape, 120);
    for (int y = 180; y < 200; y++)
        for (int x = 140; x < 180; x++)
            ASSERT_EQ(pixel(x, y), 0);
    player.count = 3; // the per-second tick counted the third second
    frames(1);
    EXPECT_EQ(player.mode, 1);
    EXPECT_EQ(player.y, 188);
}

TEST_F(PlayerTest, WaterKillsBetweenLogsNotInTheAir)
{
    // Row 5, nothing under the player: standing there drowns.
    EXPECT_EQ(aliens_checkaliens(160, 80), 1);
    // mid-hop over the same water
    EXPECT_EQ(aliens_checkaliens(160, 84), 0);
    // a log (96 wide) under the player saves it, across the wrap too
    aliens[0] = mkobj({1, OBJ_LOG, 0, 0, 0, 310, 80, 0, 0, 0, 400, 5});
    EXPECT_EQ(aliens_checkaliens(20, 80), 0);
    EXPECT_EQ(aliens_checkaliens(100, 80), 1);
    // a car close by runs the player over; the first close entry decides
    aliens[1] = mkobj({1, OBJ_ROAD, 0, 0, 0, 150, 128, 0, 0, 0, 200, 8});
    EXPECT_EQ(aliens_checkaliens(160, 128), 1);
    EXPECT_EQ(aliens_checkaliens(171, 128), 0);
    aliens[2] = mkobj({1, OBJ_WALKER, 0, 0, 0, 60, 112, 0, 0, 0, 750, 7});
    EXPECT_EQ(aliens_checkaliens(72, 112), 1);
    EXPECT_EQ(aliens_checkaliens(73, 112), 0);
}

TEST_F(PlayerTest, RidingKeepsThePhaseAndEdgesKill)
{
    lanes[5].speed = 23;
    lanes[5].x16 = 5;
    aliens[0] = mkobj({1, OBJ_LOG, 0, 0, 2405, 150, 80, 23, 0, 0, 400, 5});
    place(150, 80);
    player.x16 = 2405;
    for (int f = 0; f < 40; f++) {
        lanes[5].x16 = (int16_t)(lanes[5].x16 + 23);
        aliens[0].x16 = (int16_t)(((aliens[0].x16 + 23) & ~15) | (lanes[5].x16 & 15));
        aliens[0].x = (int16_t)(aliens[0].x16 >> 4);
        frames(1);
        ASSERT_EQ(player.x16 - aliens[0].x16, 0) << f;
        ASSERT_EQ(player.state, 0);
        ASSERT_EQ(player.speed, 23);
    }
    // carried to within 4 pixels of the edge: dies there
    place(4, 80);
    lanes[5].speed = 0;
    lanes[5].x16 = 0;
    aliens[0].x = 4;
    frames(1);
    EXPECT_EQ(player.state, 1);
    EXPECT_EQ(snd_playing(), SND_DEATH);
    // on the road the player is held to pixels 8..311 instead
    place(300, 128);
    kbd_table[SC_RIGHT] = KBD_DOWN;
    frames(8);
    EXPECT_EQ(player.x, 311);
    EXPECT_EQ(player.state, 0);
}

TEST_F(PlayerTest, DeathTakesALifeOrEndsTheGame)
{
    player_kill();
    player_kill();
    EXPECT_EQ(player.state, 1);
    frames(38);
    EXPECT_EQ(player.state, 39);
    EXPECT_EQ(gbl_lives, 4);
    frames(1);
    EXPECT_EQ(player.state, 0);
    EXPECT_EQ(gbl_lives, 3);
    EXPECT_EQ(gbl_pass, 0);
    EXPECT_EQ(gbl_gameover, 0);
    gbl_pass = 1;
    gbl_lives = 1;
    player_kill();
    frames(39);
    EXPECT_EQ(gbl_lives, 0);
    EXPECT_EQ(gbl_gameover, 1);
}

TEST_F(PlayerTest, GoalRowRules)
{
    goals[0] = mkobj({1, 0, 0, 0, 0, 160, 28});
    gbl_best_y = 48;
    place(160, 48);
    kbd_table[SC_UP] = KBD_DOWN;
    frames(4);
    EXPECT_EQ(player.y, 32);
    EXPECT_EQ(goals[0].filled, 1);
    EXPECT_EQ(gbl_pass, 0);
    EXPECT_EQ(gbl_wavestate, 2);
    // the bank beside the slots kills
    gbl_wavestate = 1;
    gbl_pass = 1;
    place(100, 48);
    frames(2);
    EXPECT_EQ(player.state, 1);
}

TEST_F(PlayerTest, UnknownTypeInCollisionTest)
{
    aliens[9] = mkobj({1, 55});
    EXPECT_EXIT(aliens_checkaliens(10, 10), ::testing::ExitedWithCode(105), "");
}

class PassengerTest : public PlayerTest {
  protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        aliens[0] = mkobj({1, OBJ_LOG, 0, 0, 1600, 100, 48, 0, 0, 0, 400, 3});
        gbl_passenger = OBJ{};
        gbl_passenger.active = 1;
        gbl_passenger.carrier = &aliens[0];
        gbl_passenger.x16 = 1600;
        gbl_passenger.x = 100;
        gbl_passenger.y = 48;
        gbl_passenger.mode = 0;
    }
};

TEST_F(PassengerTest, ClassicPassengerWalksOnlySideways)
{
    for (int mode = 0; mode < 2; mode++) {
        cfg_mode = mode;
        bool moved_y = false;
        for (int f = 0; f < 2000; f++) {
            passenger_doframe();
            const OBJ &p = gbl_passenger;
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
    gbl_mult = 2;
    place(108, 48);
    passenger_doframe();
    EXPECT_EQ(gbl_passenger.carrier, &player);
    EXPECT_EQ(gbl_score, 300);
    EXPECT_EQ(snd_playing(), SND_PICKUP);
    EXPECT_EQ(scores[0].active, 1);
    EXPECT_EQ(scores[0].shape, 822);
    // it rides along
    player.x16 = 2000;
    player.dir = 3;
    passenger_doframe();
    EXPECT_EQ(gbl_passenger.x16, 2000);
    EXPECT_EQ(gbl_passenger.shape, 803);
    player.state = 5;
    passenger_doframe();
    EXPECT_EQ(gbl_passenger.active, 0);
}

TEST_F(PassengerTest, HiddenUntilItsLogWraps)
{
    gbl_passenger.mode = 1;
    place(100, 48); // right beside it, but it is hidden
    passenger_doframe();
    EXPECT_EQ(gbl_passenger.carrier, &aliens[0]);
    // the log jumps half the playfield (as across the edge): the passenger shows
    aliens[0].x16 = 4800;
    aliens[0].x = 300;
    passenger_doframe();
    EXPECT_EQ(gbl_passenger.mode, 0);
    // its log gone, the passenger goes too
    aliens[0].active = 0;
    passenger_doframe();
    EXPECT_EQ(gbl_passenger.active, 0);
}
