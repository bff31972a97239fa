// hud_test.cpp - the head-up display's digits, tally and lives; pop-ups.
#include <functional>
#include <set>
#include <vector>

#include "game/hud.h"
#include "game/popups.h"
#include "gfx/vgaprn.h"
#include "play_fixture.h"

class HudTest : public PlayTest {
  protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        // Narrow marks so that each lands on a pixel of its own.
        for (int16_t n : {50, 51, 52})
            set_shape(n, 2, 2, 0, 0);
        for (int16_t n = 20; n < 30; n++)
            set_shape(n, 4, 4, 0, 0);
        set_shape(285, 4, 4, 0, 0);
        G->player.mode = 0;
    }
};

TEST_F(HudTest, ScoreDigits)
{
    struct Row {
        int32_t score;
        const char *digits;
    };
    const Row rows[] = {
        {0, "     0"},       {1234, "  1234"},
        {999999, "999999"},  {1234567, "234567"}, // past six digits, the counter goes round
        {1000005, "000005"},                      //   and keeps its zeros
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.score);
        vdr_clear(0);
        G->gbl_score = r.score;
        hud_draw(G);
        for (int i = 0; i < 6; i++) {
            uint8_t want = r.digits[i] == ' ' ? 0 : (uint8_t)(20 + r.digits[i] - '0');
            EXPECT_EQ(pixel(112 + 16 * i, 6), want) << i;
        }
    }
}

TEST_F(HudTest, LevelTally)
{
    struct Row {
        int16_t level;
        std::vector<std::pair<int, uint8_t>> marks;
    };
    const Row rows[] = {
        {1, {}},
        {3, {{10, 50}, {17, 50}}},
        {17, {{10, 52}, {22, 51}, {32, 50}}},
        {21, {{10, 52}, {22, 52}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.level);
        vdr_clear(0);
        G->gbl_level = r.level;
        hud_draw(G);
        std::vector<std::pair<int, uint8_t>> got;
        for (int x = 0; x < 50; x++) {
            uint8_t p = pixel(x, 5);
            if (p >= 50 && p <= 52 && (x == 0 || pixel(x - 1, 5) != p))
                got.push_back({x, p});
        }
        EXPECT_EQ(got, r.marks);
    }
}

TEST_F(HudTest, ReserveLives)
{
    for (int16_t lives : {1, 4, 8}) {
        SCOPED_TRACE(lives);
        vdr_clear(0);
        G->gbl_lives = lives;
        hud_draw(G);
        int shown = 0;
        for (int i = 0; i < 6; i++)
            shown += pixel(315 - 10 * i, 6) == (285 & 255);
        EXPECT_EQ(shown, std::min(lives - 1, 6));
    }
    // lives lost disappear again
    G->gbl_lives = 2;
    hud_draw(G);
    EXPECT_EQ(pixel(305, 6), 0);
    EXPECT_EQ(pixel(315, 6), 285 & 255);
}

TEST_F(HudTest, PopupsRiseAndGo)
{
    popups_clear(G);
    popup_new(G, 100, 37, 820);
    EXPECT_EQ(scores[0].x, 1600);
    EXPECT_EQ(scores[0].y, 24 * 16); // its row's top, less 8
    EXPECT_EQ(scores[0].count, 25);
    int drawn = 0;
    for (int f = 0; f < 40 && scores[0].active; f++) {
        popups_doframe(G);
        if (scores[0].active)
            drawn++;
    }
    EXPECT_EQ(drawn, 25);
    EXPECT_EQ(scores[0].y, 24 * 16 - 26 * 8);
    // five at most; a sixth is dropped
    for (int i = 0; i < 6; i++)
        popup_new(G, (int16_t)(10 * i), 100, 821);
    int active = 0;
    for (int i = 0; i < MAX_SCORES; i++)
        active += scores[i].active;
    EXPECT_EQ(active, 5);
    EXPECT_EQ(scores[4].x, 40 * 16);
    // the horizontal position is held to pixels 5..314
    popups_clear(G);
    popup_new(G, 1, 100, 821);
    popups_doframe(G);
    EXPECT_EQ(scores[0].x, 80);
}

TEST_F(HudTest, TimerText)
{
    vgaprn_font_builtin(vgaprn_font_rozez());
    auto box = [this](int16_t timer, int16_t frame, int16_t mode) {
        vdr_clear(0);
        G->gbl_timer = timer;
        G->gbl_frame = frame;
        G->player.mode = mode;
        hud_draw(G);
        std::vector<uint8_t> px;
        for (int y = 2; y <= 9; y++)
            for (int x = 50; x <= 81; x++)
                px.push_back(pixel(x, y));
        return px;
    };
    auto colours = [](const std::vector<uint8_t> &px) { return std::set<uint8_t>(px.begin(), px.end()); };
    // above 10 seconds: black on blue
    EXPECT_EQ(colours(box(25, 0, 0)), (std::set<uint8_t>{0, 9}));
    // 10 and less: on red, the digits blinking yellow and black every 4 frames
    EXPECT_EQ(colours(box(10, 4, 0)), (std::set<uint8_t>{12, 14}));
    EXPECT_EQ(colours(box(10, 0, 0)), (std::set<uint8_t>{0, 12}));
    // a negative timer shows as 0
    EXPECT_EQ(box(-3, 0, 0), box(0, 0, 0));
    EXPECT_NE(box(7, 0, 0), box(0, 0, 0));
    // waiting to start: the box is blank
    EXPECT_EQ(colours(box(40, 0, 2)), (std::set<uint8_t>{9}));
    // the text: at least two digits, a zero in front of one
    const std::pair<int16_t, const char *> texts[] = {{7, "T:07"}, {45, "T:45"}, {123, "T:123"}};
    for (const auto &[timer, text] : texts) {
        std::vector<uint8_t> got = box(timer, 0, 0);
        vdr_clear(0);
        vgaprn_st.vgaprn_x = 50;
        vgaprn_st.vgaprn_y = 2;
        vgaprn_st.vgaprn_bg = timer > 10 ? 9 : 12;
        vgaprn_st.vgaprn_fg = 0;
        vgaprn_puts(text);
        std::vector<uint8_t> want;
        for (int y = 2; y <= 9; y++)
            for (int x = 50; x <= 81; x++)
                want.push_back(pixel(x, y));
        EXPECT_EQ(got, want) << text;
    }
}

// A frame whose display would draw what the last one drew, over a strip
// nothing has written since, leaves the strip alone (no pixel, no tile);
// any change of what it shows, or a write over it, draws it again, exactly
// as a display drawn from scratch.
TEST_F(HudTest, AnUnchangedDisplayIsLeftInPlace)
{
    vgaprn_font_builtin(vgaprn_font_rozez());
    vdr_background_new();
    for (int i = 0; i < VGA_BYTES; i++)
        vdr_st.vdr_background[i] = (uint8_t)(100 + i % 7 + i / 320 % 5);
    auto start = [this](int16_t timer) {
        vgaprn_font_builtin(vgaprn_font_rozez());
        G->gbl_timer = timer;
        G->gbl_score = 1230;
        G->gbl_level = 8;
        G->gbl_lives = 4;
        G->gbl_frame = 0;
        vdr_clear(0);
        hud_draw(G);
    };
    // The strip the display restores before drawing.
    auto strip = [] { return std::vector<uint8_t>(vdr_st.vdr_frame, vdr_st.vdr_frame + 10 * VGA_W); };
    struct Row {
        const char *what;
        int16_t timer; // at the first drawing
        std::function<void(game_state *)> change;
        bool drawn; // the display draws again
    };
    const Row rows[] = {
        {"nothing", 25, [](game_state *) {}, false},
        {"a frame of play's erase step", 25, [](game_state *g) { game_erase(g); }, false},
        {"a frame later", 25, [](game_state *g) { g->gbl_frame++; }, false},
        {"the timer", 25, [](game_state *g) { g->gbl_timer--; }, true},
        {"the timer's blink", 25, [](game_state *g) { g->gbl_timer = 9, g->gbl_frame = 4; }, true},
        {"the score", 25, [](game_state *g) { g->gbl_score += 10; }, true},
        {"a life", 25, [](game_state *g) { g->gbl_lives--; }, true},
        {"the wave", 25, [](game_state *g) { g->gbl_level++; }, true},
        {"waiting at the start", 25, [](game_state *g) { g->player.mode = 2; }, true},
        {"the font", 25, [](game_state *) { vgaprn_font_builtin(vgaprn_font_trs80()); }, true},
        {"text printed since, below the strip", 25,
         [](game_state *) {
             vgaprn_st.vgaprn_x = 40, vgaprn_st.vgaprn_y = 150;
             vgaprn_puts("ab");
         },
         true},
        {"nothing, the timer at three digits", 123, [](game_state *) {}, false},
        {"a sprite over the strip", 25, [](game_state *) { vdr_drawshape(30, 4, obj_shape(300)); }, true},
        {"a digit erased", 25, [](game_state *) { vdr_erase_shape(128, 6, obj_shape(285)); }, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        G->player.mode = 0;
        G->player.x = 160; // on the start row, as ever while it waits
        G->player.y = START_Y;
        start(r.timer);
        const std::vector<uint8_t> before = strip();
        r.change(G);
        memset(vdr_st.vdr_dirty, 0, VDR_TILES);
        hud_draw(G);
        const std::vector<uint8_t> got = strip();
        const int16_t x = vgaprn_st.vgaprn_x, y = vgaprn_st.vgaprn_y, bg = vgaprn_st.vgaprn_bg;
        bool marked = false;
        for (int t = 0; t < 2 * VDR_TILES_X; t++)
            marked |= vdr_st.vdr_dirty[t] != 0;
        EXPECT_EQ(marked, r.drawn);
        if (!r.drawn) {
            EXPECT_EQ(got, before);
        }
        // From scratch: the picture, then the display; the printer is left
        // as drawing leaves it.
        vdr_clear(0);
        hud_draw(G);
        EXPECT_EQ(got, strip());
        EXPECT_EQ(x, vgaprn_st.vgaprn_x);
        EXPECT_EQ(y, vgaprn_st.vgaprn_y);
        EXPECT_EQ(bg, vgaprn_st.vgaprn_bg);
    }
    vgaprn_font_builtin(vgaprn_font_rozez());
}
