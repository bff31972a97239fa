// lanes_test.cpp - waves and passes: parameters by level, lane definitions,
// road speeds, the goal slots, the guards that keep lanes mixed, the
// passenger's placement.
#include <set>
#include <string>

#include "game/game.h"
#include "game/lanes.h"
#include "game/popups.h"
#include "play_fixture.h"

using LanesTest = PlayTest;

// Each row pairs a level with what wave_params and the first pass should give. The rows fit a
// multiplier of (level+1)/2 capped at 4, a goal interval of 280 - 20*level floored at 60 (level 8:
// 280 - 160 = 120), and a first-pass timer of 45 - 5*level floored at 20.
TEST_F(LanesTest, WaveParametersByLevel)
{
    struct Row {
        int16_t level, mult, smin, smax, interval, timer;
    };
    const Row rows[] = {
        {1, 1, 1, 3, 260, 40}, {2, 1, 1, 4, 240, 35}, {3, 2, 1, 5, 220, 30}, {4, 2, 2, 6, 200, 25},
        {5, 3, 2, 7, 180, 20}, {6, 3, 2, 7, 160, 20}, {7, 4, 2, 7, 140, 20}, {8, 4, 3, 7, 120, 20},
        {11, 4, 3, 7, 60, 20}, {30, 4, 8, 7, 60, 20},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.level);
        // These stale nonzero values make the zero checks below show that wave_params clears the
        // goal clock and the fly countdown, rather than finding them already zero.
        G->gbl_fly_due = G->gbl_fly_secs = G->gbl_goal_clock = 9;
        wave_params(G, r.level);
        EXPECT_EQ(G->gbl_mult, r.mult);
        EXPECT_EQ(G->gbl_speed_min, r.smin);
        EXPECT_EQ(G->gbl_speed_max, r.smax);
        EXPECT_EQ(G->gbl_goal_interval, r.interval);
        EXPECT_EQ(G->gbl_goal_clock, 0);
        EXPECT_EQ(G->gbl_fly_due, 0);
        // init_initpass takes no level argument, so the row's level is put in gbl_level before the
        // timer is read, with pass 0 for a wave's first pass.
        G->gbl_level = r.level;
        G->gbl_pass = 0;
        init_initpass(G);
        EXPECT_EQ(G->gbl_timer, r.timer);
    }
}

// A code reads as count digit, kind letter, speed digit, spacing letter. The kind letter picks a
// run of vehicle kinds (C 0..15, T 16..23, B 24..27, U 28..31), the same ranges codes_at_level
// uses to name what it built. Counts are held to 1..5, speeds to 0..4, and a blank spacing reads
// as O.
TEST_F(LanesTest, LaneCodesDecode)
{
    struct Row {
        const char *code;
        int16_t count, first, kinds, speed;
        char spacing;
    };
    const Row rows[] = {
        {"2C1O", 2, 0, 16, 1, 'O'},
        {"1T1 ", 1, 16, 8, 1, 'O'},
        {"4B1O", 4, 24, 4, 1, 'O'},
        {"2U2T", 2, 28, 4, 2, 'T'},
        {"3C2F", 3, 0, 16, 2, 'F'},
        // out of range: clamped, unknown letters count as C and O
        {"0X9Z", 1, 0, 16, 4, 'O'},
        {"9C/C", 5, 0, 16, 0, 'C'},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.code);
        lanedef_code c = lanedef_decode(r.code);
        EXPECT_EQ(c.count, r.count);
        EXPECT_EQ(c.first, r.first);
        EXPECT_EQ(c.kinds, r.kinds);
        EXPECT_EQ(c.speed, r.speed);
        EXPECT_EQ(c.spacing, r.spacing);
    }
    // With 30 as the last argument, both car codes give count times 30 (2C: 60, 3C: 90) for
    // spacing C and F alike. The truck and U codes give other values, so the kind changes the
    // distance too.
    lanedef_code c = lanedef_decode("2C1C");
    EXPECT_EQ(lanedef_distance(G, c, 30), 60);
    c = lanedef_decode("3C2F");
    EXPECT_EQ(lanedef_distance(G, c, 30), 90);
    c = lanedef_decode("2T3T");
    EXPECT_EQ(lanedef_distance(G, c, 30), 35);
    c = lanedef_decode("3U1O");
    EXPECT_EQ(lanedef_distance(G, c, 30), 106);
}

TEST_F(LanesTest, RoadSpeedsByDigit)
{
    // The magnitude is 24 + 8*digit (digit 3: 24 + 24 = 48). The first argument gives only the
    // sign, and zero stops the lane.
    const int16_t want[5] = {24, 32, 40, 48, 56};
    for (int16_t d = 0; d < 5; d++) {
        EXPECT_EQ(road_lane_speed(5, d), want[d]);
        EXPECT_EQ(road_lane_speed(-1, d), -want[d]);
        EXPECT_EQ(road_lane_speed(0, d), 0);
    }
}

// Builds one road lane many times and returns the codes chosen.
static std::set<std::string> codes_at_level(game_state *G, int16_t level, OBJ *aliens)
{
    std::set<std::string> seen;
    G->gbl_level = level;
    // The choices are random, so 400 builds, half each way, are taken as enough to meet every
    // eligible code.
    for (int run = 0; run < 400; run++) {
        // The table is cleared each run so the lane's vehicles fill it from slot 0. The count and
        // the kind read from aliens[0] rely on this.
        for (int i = 0; i < MAX_ALIENS; i++)
            aliens[i] = OBJ{};
        OBJ lane{};
        lane.y = 128;
        lane.speed = run & 1 ? 20 : -20;
        fabricate_vehicle_lane(G, &lane, 8);
        int n = 0;
        for (int i = 0; i < MAX_ALIENS; i++)
            n += aliens[i].active;
        // variant / 2 is the vehicle kind. Its range names the definition's letter, as in
        // LaneCodesDecode, and the count of active slots gives the digit, making keys such as
        // "2C".
        int16_t kind = (int16_t)(aliens[0].variant / 2);
        std::string key = std::to_string(n) + (kind < 16 ? "C" : kind < 24 ? "T" : kind < 28 ? "B" : "U");
        seen.insert(key);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(aliens[i].type, OBJ_ROAD);
            EXPECT_EQ(aliens[i].lane, 8);
            EXPECT_EQ(aliens[i].speed, lane.speed);
            // x16 is in sixteenths of a pixel, so 0..5119 covers pixels 0..319, and the 320 bound
            // below is the first 20 pixels.
            EXPECT_GE(aliens[i].x16, 0);
            EXPECT_LT(aliens[i].x16, 5120);
        }
        // the first vehicle starts within the first 20 pixels
        EXPECT_LT(aliens[0].x16, 320);
        // The call replaces the lane's speed but keeps its sign: odd runs start at +20 and stay
        // positive, and each vehicle takes the new speed.
        EXPECT_EQ(lane.speed < 0, (run & 1) == 0);
    }
    return seen;
}

TEST_F(LanesTest, OnlyEligibleDefinitionsAtLevelOne)
{
    // Level 1 offers "2C1O", "2C1F" and "1T1 ": two cars or one truck.
    auto seen = codes_at_level(G, 1, aliens);
    EXPECT_EQ(seen, (std::set<std::string>{"2C", "1T"}));
    // Level 1 road lanes all use digit 1: 24..39 right, -40..-25 left.
    for (int run = 0; run < 200; run++) {
        OBJ lane{};
        lane.speed = run & 1 ? 1 : -1;
        for (int i = 0; i < MAX_ALIENS; i++)
            aliens[i] = OBJ{};
        fabricate_vehicle_lane(G, &lane, 9);
        if (run & 1) {
            EXPECT_GE(lane.speed, 24);
            EXPECT_LE(lane.speed, 39);
        } else {
            EXPECT_GE(lane.speed, -40);
            EXPECT_LE(lane.speed, -25);
        }
    }
    // From level 4 every definition can come up, buses and the utility class too.
    auto all = codes_at_level(G, 4, aliens);
    EXPECT_TRUE(all.count("4B"));
    EXPECT_TRUE(all.count("3U"));
    EXPECT_TRUE(all.count("1B"));
}

// This runs once per play mode. From wave state 0 at level 0, initwave starts level 1 with no pass
// set up yet, clears the carried bonus seconds, sets gbl_banner to 50 and plays the wave sound.
TEST_F(LanesTest, WaveBuildsGoalsLogsAndWalker)
{
    for (int16_t mode = 0; mode < 2; mode++) {
        cfg_st.cfg_mode = mode;
        G->gbl_level = 0;
        G->gbl_wavestate = 0;
        G->gbl_bonus_secs = 7;
        initwave(G);
        EXPECT_EQ(G->gbl_level, 1);
        EXPECT_EQ(G->gbl_wavestate, 1);
        EXPECT_EQ(G->gbl_pass, 0);
        EXPECT_EQ(G->gbl_bonus_secs, 0);
        EXPECT_EQ(G->gbl_banner, 50);
        EXPECT_EQ(snd_playing(), SND_WAVE);
        std::vector<int16_t> xs;
        for (int i = 0; i < MAX_GOALS; i++)
            if (goals[i].active) {
                xs.push_back(goals[i].x);
                EXPECT_EQ(goals[i].y, 28);
            }
        // Goals lie at y 28, centred on pixel 160: five 66 pixels apart in mode 0 (28 + 2*66 =
        // 160), and seven 42 apart in extended mode (34 + 3*42 = 160).
        if (mode)
            EXPECT_EQ(xs, (std::vector<int16_t>{34, 76, 118, 160, 202, 244, 286}));
        else
            EXPECT_EQ(xs, (std::vector<int16_t>{28, 94, 160, 226, 292}));
    }
    // A second call in play does nothing but reset the width.
    G->gbl_width = 100;
    initwave(G);
    EXPECT_EQ(G->gbl_level, 1);
    EXPECT_EQ(G->gbl_width, 320);

    // These checks cover the objects the last initwave placed. Each sits 16 pixels down per lane
    // (lane 3 at y 48) and moves with its lane, and logs of either kind sit only in a lane of that
    // same type.
    int walkers = 0;
    for (int i = 0; i < MAX_ALIENS; i++) {
        const OBJ &a = aliens[i];
        if (!a.active)
            continue;
        EXPECT_EQ(a.y, 16 * a.lane);
        EXPECT_EQ(a.speed, lanes[a.lane].speed);
        if (a.type == OBJ_WALKER)
            walkers++;
        if (a.type == OBJ_LOG || a.type == OBJ_LOG2) {
            EXPECT_EQ(lanes[a.lane].type, a.type);
        }
    }
    EXPECT_EQ(walkers, 0);
    EXPECT_EQ(lanes[3].type, OBJ_LOG);
    EXPECT_EQ(lanes[4].type, OBJ_LOG2);
    EXPECT_EQ(lanes[7].type, OBJ_PLAIN);
    EXPECT_EQ(lanes[8].type, OBJ_ROAD);
    EXPECT_EQ(lanes[12].type, OBJ_PLAIN);

    // Level 2 brings the walker at 8; from level 5 on it walks at 32.
    const int16_t pace[] = {0, 0, 8, 16, 24, 32, 32};
    // Each level is reached by leaving gbl_level one below it with wave state 0, since initwave
    // advances the level itself. The pace grows by 8 per level from level 2 (8 * (level - 1)) and
    // stops at 32.
    for (int16_t level = 2; level <= 6; level++) {
        G->gbl_wavestate = 0;
        G->gbl_level = (int16_t)(level - 1);
        initwave(G);
        int n = 0;
        for (int i = 0; i < MAX_ALIENS; i++)
            if (aliens[i].active && aliens[i].type == OBJ_WALKER) {
                n++;
                EXPECT_EQ(aliens[i].speed, pace[level]);
                EXPECT_EQ(aliens[i].lane, 7);
            }
        EXPECT_EQ(n, 1);
    }
}

TEST_F(LanesTest, RiverSpeedsFollowTheLevel)
{
    // Over 200 builds per level, the speeds of river lanes 3..6, sign dropped, must reach exactly
    // these bounds: 16..48 at level 1 and 32..112 at level 5. The random choice is therefore
    // expected to hit both ends.
    for (int16_t level : {1, 5}) {
        int lo = 1000, hi = 0;
        for (int run = 0; run < 200; run++) {
            G->gbl_wavestate = 0;
            G->gbl_level = (int16_t)(level - 1);
            initwave(G);
            for (int r = 3; r <= 6; r++) {
                int s = lanes[r].speed < 0 ? -lanes[r].speed : lanes[r].speed;
                lo = std::min(lo, s);
                hi = std::max(hi, s);
            }
        }
        if (level == 1) {
            EXPECT_EQ(lo, 16);
            EXPECT_EQ(hi, 48);
        } else {
            EXPECT_EQ(lo, 32);
            EXPECT_EQ(hi, 112);
        }
    }
}

TEST_F(LanesTest, PassGuardsAndPassenger)
{
    // Each run alternates the play mode and rebuilds wave 1, because the guards and the passenger
    // are placed at random.
    for (int run = 0; run < 300; run++) {
        cfg_st.cfg_mode = run & 1;
        G->gbl_wavestate = 0;
        G->gbl_level = 0;
        initwave(G);
        // Force the worst case: every lane one way before the pass.
        for (int i = 0; i < MAX_LANES; i++)
            if (lanes[i].speed < 0)
                lanes[i].speed = (int16_t)-lanes[i].speed;
        // A timer of -1 with 10 bonus seconds gives 9. This fits the pass adding the timer left to
        // the bonus, as BonusSecondsAtAWaveStart also shows.
        G->gbl_timer = -1;
        G->gbl_bonus_secs = 10;
        init_initpass(G);
        EXPECT_EQ(G->gbl_pass, 1);
        EXPECT_EQ(G->gbl_bonus_secs, 9);
        // Every lane was forced one way, yet after the pass each group of four, river lanes 3..6
        // and road lanes 8..11, must have between one and three lanes moving left.
        int river_neg = 0, road_neg = 0;
        for (int i = 3; i <= 6; i++)
            river_neg += lanes[i].speed < 0;
        for (int i = 8; i <= 11; i++)
            road_neg += lanes[i].speed < 0;
        EXPECT_GT(river_neg, 0);
        EXPECT_LT(river_neg, 4);
        EXPECT_GT(road_neg, 0);
        EXPECT_LT(road_neg, 4);

        // The player waits (mode 2) on the start row at y 192, which is also the best row so far.
        // In extended mode it starts on a 16-pixel column (x16 a multiple of 256) between pixels
        // 32 and 272; otherwise it starts at pixel 160 (2560 / 16).
        EXPECT_EQ(G->player.mode, 2);
        EXPECT_EQ(G->player.y, 192);
        EXPECT_EQ(G->gbl_best_y, 192);
        if (cfg_st.cfg_mode) {
            EXPECT_EQ(G->player.x16 % 256, 0);
            EXPECT_GE(G->player.x16, 32 * 16);
            EXPECT_LE(G->player.x16, 272 * 16);
        } else {
            EXPECT_EQ(G->player.x16, 2560);
        }

        // The passenger rides the last object of its row, hidden.
        ASSERT_TRUE(G->gbl_passenger.active);
        // The carrier must be a river object with no active object of its lane after it in the
        // table. The passenger copies its x16 and pixel x (x16 >> 4) and takes a direction 0..3.
        OBJ *c = G->gbl_passenger.carrier;
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->lane, 3);
        EXPECT_LE(c->lane, 6);
        for (OBJ *a = c + 1; a < aliens + MAX_ALIENS; a++)
            EXPECT_FALSE(a->active && a->lane == c->lane);
        EXPECT_EQ(G->gbl_passenger.mode, 1);
        EXPECT_EQ(G->gbl_passenger.x16, c->x16);
        EXPECT_EQ(G->gbl_passenger.x, c->x16 >> 4);
        EXPECT_GE(G->gbl_passenger.pdir, 0);
        EXPECT_LE(G->gbl_passenger.pdir, 3);
    }
    // A pass under way is left alone.
    G->player.mode = 0;
    init_initpass(G);
    EXPECT_EQ(G->player.mode, 0);
}

// Every slot is active, yet none has a type. The check below shows fabricate_vehicle_lane writes
// into no slot when none is free.
TEST_F(LanesTest, FullAlienTableSkipsObjects)
{
    for (int i = 0; i < MAX_ALIENS; i++)
        aliens[i].active = 1;
    OBJ lane{};
    lane.speed = 30;
    fabricate_vehicle_lane(G, &lane, 8);
    for (int i = 0; i < MAX_ALIENS; i++)
        EXPECT_EQ(aliens[i].type, 0);
}

// The expected bonus equals gbl_timer when the wave's first pass begins. That is 0, set before
// wave 1, and afterwards the full timer of the pass set up at the end of the last wave (level 1:
// 40, level 2: 35, level 3: 30), even though initwave clears the bonus first.
TEST_F(LanesTest, BonusSecondsAtAWaveStart)
{
    // The pass set up after a wave's last goal stands still through the
    // message; the next wave's first pass adds its whole time.
    const int16_t want[] = {0, 40, 35, 30};
    G->gbl_level = 0;
    G->gbl_timer = 0;
    for (int wave = 1; wave <= 4; wave++) {
        G->gbl_wavestate = 0;
        initwave(G);
        init_initpass(G);
        EXPECT_EQ(G->gbl_bonus_secs, want[wave - 1]) << wave;
        // the wave's last goal: a new pass at once, its timer full
        G->gbl_pass = 0;
        init_initpass(G);
    }
}

// A game that ended mid-wave, with pop-ups showing, starts again from
// nothing: its first frame builds wave 1 and its first pass.
TEST_F(LanesTest, NewGameFromAPlayedOne)
{
    struct mode_case {
        int16_t extended;
        int32_t first_life;
    };
    // Standard mode gives the first extra life at 20000 and extended mode at 10000, as both the
    // next threshold and the step. Each case starts from the stale values of a finished game, a
    // negative bonus and timer among them, plus one pop-up.
    for (const mode_case c : {mode_case{0, 20000}, mode_case{1, 10000}}) {
        SCOPED_TRACE(c.extended);
        cfg_st.cfg_mode = (uint8_t)c.extended;
        G->gbl_score = 123450;
        G->gbl_lives = 0;
        G->gbl_life_next = G->gbl_life_step = 90000;
        G->gbl_level = 7;
        G->gbl_gameover = 1;
        G->gbl_wavestate = 40;
        G->gbl_bonus_secs = -12;
        G->gbl_timer = -1;
        popup_new(G, 100, 100, 820);
        game_reset(G, c.extended);
        EXPECT_EQ(G->gbl_score, 0);
        EXPECT_EQ(G->gbl_lives, 4);
        EXPECT_EQ(G->gbl_life_next, c.first_life);
        EXPECT_EQ(G->gbl_life_step, c.first_life);
        EXPECT_EQ(G->gbl_gameover, 0);
        for (int i = 0; i < MAX_SCORES; i++)
            EXPECT_EQ(scores[i].active, 0) << i;
        // The wave is checked only after the first frame, which advances to level 1 and sets up
        // pass 1 with a full timer of 40.
        game_frame(G);
        EXPECT_EQ(G->gbl_level, 1);
        EXPECT_EQ(G->gbl_wavestate, 1);
        EXPECT_EQ(G->gbl_pass, 1);
        EXPECT_EQ(G->gbl_timer, 40);     // the first pass's whole time
        EXPECT_EQ(G->gbl_bonus_secs, 0); // nothing carried over from before
        EXPECT_EQ(G->player.y, START_Y);
    }
}
