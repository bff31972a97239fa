// init.cpp - the program's spine: one-time set-up, the main loop, a new
// game, a new pass, and the frame loop paced by the BIOS tick.
//
// A pass only puts the player back on the start row, hides the passenger
// on a log and turns a few lanes round, so that no two passes look the
// same.
#include "game/game.h"

#include "art/loadat.h"
#include "art/rixfile.h"
#include "game/aliens.h"
#include "game/commands.h"
#include "game/goals.h"
#include "game/hud.h"
#include "game/lanes.h"
#include "game/mode.h"
#include "game/obj.h"
#include "game/player.h"
#include "game/popups.h"
#include "game/snd.h"
#include "game/title.h"
#include "gfx/pal.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "hiscore/hall.h"
#include "input/kbd.h"
#include "platform/pc.h"
#include "services/ab.h"
#include "services/cfg.h"
#include "services/dbg.h"
#include "services/emm.h"

#include <cstring>

namespace {

OBJ *table_new(int n, const char *name)
{
    OBJ *t = (OBJ *)pc_calloc((size_t)n, sizeof(OBJ));
    if (!t) {
        ab_clue(name);
        ab_exit(AB_NOMEM);
    }
    return t;
}

// Frame step 13: the level-complete message, while gbl_wavestate runs
// from 2 to 84.
void message_step(game_state *G)
{
    if (G->gbl_wavestate < 2)
        return;
    G->gbl_wavestate++;
    if (G->gbl_wavestate >= 85) {
        G->gbl_wavestate = 0;
        return;
    }
    int16_t len = (int16_t)strlen(G->gbl_message);
    vgaprn_locate((int16_t)(21 - len / 2), 13);
    vgaprn_st.vgaprn_y = 111;
    vgaprn_st.vgaprn_opaque = 0;
    vgaprn_st.vgaprn_fg = 15;
    hud_mark(len);
    vgaprn_printf("%s", G->gbl_message);
}

// Frame step 15: "Level n  Ready!  m x Pts" while a wave starts.
void banner_step(const game_state *G)
{
    vdr_to_buffer();
    vgaprn_st.vgaprn_bg = 0;
    vgaprn_st.vgaprn_opaque = 0;
    vgaprn_locate(7, 8);
    vgaprn_st.vgaprn_y = 111;
    vgaprn_st.vgaprn_fg = 0;
    hud_mark(8);
    vgaprn_printf("Level %2u", (unsigned)(uint16_t)G->gbl_level);
    vgaprn_st.vgaprn_x += 32;
    vgaprn_st.vgaprn_fg = (G->gbl_frame & 4) ? 15 : 12;
    hud_mark(6);
    vgaprn_printf("Ready!");
    vgaprn_st.vgaprn_x += 32;
    vgaprn_st.vgaprn_fg = 0;
    hud_mark(6);
    vgaprn_printf("%1ux Pts", (unsigned)(uint16_t)G->gbl_mult);
}

int16_t pass_seconds(int16_t level)
{
    int16_t t = (int16_t)(45 - 5 * level);
    return t < 20 ? 20 : t;
}

void reverse(OBJ *lane)
{
    lane->speed = (int16_t)-lane->speed;
}

// n lanes from the first all run the same way.
bool one_way(const OBJ *first, int n)
{
    int neg = 0;
    for (int i = 0; i < n; i++)
        if (first[i].speed < 0)
            neg++;
    return neg == 0 || neg == n;
}

} // namespace

void init_initonce(game_state *G)
{
    dbg_banner();
    dbg_printf("sizeof( OBJ) = %u\n", (unsigned)sizeof(OBJ));
    cfg_setname("zep.ini");
    cfg_load();
    snd_env();
    pc_srand((uint32_t)pc_time());
    pc_setmode(0x13);
    vdr_init();
    emm_initialize();
    mode_init(cfg_st.cfg_mode);
    art_initonce();
    G->gbl_aliens = table_new(MAX_ALIENS, "gbl_aliens");
    G->gbl_goals = table_new(MAX_GOALS, "gbl_goals");
    G->gbl_lanes = table_new(MAX_LANES, "gbl_lanes");
    G->gbl_scores = table_new(MAX_SCORES, "gbl_scores");
    vgaprn_font_builtin(vgaprn_font_rozez());
}

void init_newgame(game_state *G)
{
    kbd_remove();
    static uint8_t black[DAC_BYTES];
    static uint8_t picture[DAC_BYTES];
    rixfile_open("w1.lcr");
    rixfile_palette(picture);
    pal_set_range(black, 256, 0);
    vdr_background_new();
    rixfile_getrect(0, 0, 320, 200, vdr_st.vdr_background);
    vdr_clear(0);
    vdr_show(1);
    pal_fade(black, picture, 18, 0);
    rixfile_close();
    game_reset(G, cfg_st.cfg_mode);
}

void game_reset(game_state *G, int16_t extended)
{
    G->gbl_score = 0;
    G->gbl_lives = 4;
    G->gbl_life_next = G->gbl_life_step = extended ? 10000 : 20000;
    G->gbl_level = 0;
    G->gbl_gameover = 0;
    G->gbl_wavestate = 0;
    G->gbl_bonus_secs = 0;
    G->gbl_timer = 0;
    popups_clear(G);
}

void init_initpass(game_state *G)
{
    if (G->gbl_pass != 0)
        return;
    G->gbl_pass = 1;

    G->player.active = 1;
    G->player.state = 0;
    G->player.count = 0;
    G->player.mode = 2;
    if (cfg_st.cfg_mode)
        G->player.x16 = (int16_t)((pc_random(16) * 16 + 32) * 16);
    else
        G->player.x16 = START_X16_CLASSIC;
    G->player.y = START_Y;
    G->player.speed = 0;
    G->player.dy = 0;
    G->player.dir = 0;
    G->gbl_best_y = START_Y;

    G->gbl_bonus_secs = (int16_t)(G->gbl_bonus_secs + G->gbl_timer);
    G->gbl_timer = pass_seconds(G->gbl_level);

    OBJ *lanes = G->gbl_lanes;
    reverse(&lanes[ROW_RIVER_FIRST]);
    if (pc_random(2) == 0)
        reverse(&lanes[ROW_RIVER_FIRST + 1 + pc_random(ROW_RIVER_COUNT - 1)]);
    else
        reverse(&lanes[ROW_ROAD_FIRST + pc_random(ROW_ROAD_COUNT)]);

    if (one_way(&lanes[ROW_RIVER_FIRST], ROW_RIVER_COUNT)) {
        dbg_printf("Ooops: all logs moving in one dir...\n");
        reverse(&lanes[ROW_RIVER_FIRST + pc_random(ROW_RIVER_COUNT)]);
    }
    if (one_way(&lanes[ROW_ROAD_FIRST], ROW_ROAD_COUNT)) {
        dbg_printf("Ooops: all cars moving in one dir...\n");
        reverse(&lanes[ROW_ROAD_FIRST + pc_random(ROW_ROAD_COUNT)]);
    }

    if (G->gbl_passenger.active)
        lane_erase(G->gbl_passenger.x, G->gbl_passenger.y, G->gbl_passenger.shape);
    int16_t row = (int16_t)(pc_random(ROW_RIVER_COUNT) + ROW_RIVER_FIRST);
    G->gbl_passenger = OBJ{};
    for (int i = 0; i < MAX_ALIENS; i++) {
        OBJ *a = &G->gbl_aliens[i];
        if (!a->active || (a->type != OBJ_LOG && a->type != OBJ_LOG2) || a->lane != row)
            continue;
        G->gbl_passenger.active = 1;
        G->gbl_passenger.carrier = a;
        G->gbl_passenger.x16 = a->x16;
        G->gbl_passenger.x = (int16_t)(a->x16 >> 4);
        G->gbl_passenger.y = a->y;
        G->gbl_passenger.mode = 1;
        G->gbl_passenger.ox = 0;
        G->gbl_passenger.oy = 0;
        G->gbl_passenger.pdir = pc_random(4);
    }

    dbg_printf("init_initpass(): coreleft = %lu\n", (unsigned long)pc_coreleft());
}

void game_erase(game_state *G)
{
    // The head-up strip is not erased here: the display restores it when
    // it draws again (hud_draw).
    for (int i = 0; i < MAX_ALIENS; i++) {
        const OBJ &a = G->gbl_aliens[i];
        // Records out of play keep the place they were last drawn, most of
        // them the same one; nothing is drawn until every erase is done, so
        // erasing a place a second time in a row changes nothing.
        const OBJ &b = G->gbl_aliens[i > 0 ? i - 1 : 0];
        if (i > 0 && a.x == b.x && a.y == b.y && a.shape == b.shape)
            continue;
        // A record not drawn since the wave began (shape 0: every object
        // is drawn with a shape of its kind) has nothing to erase.
        if (a.shape == 0)
            continue;
        lane_erase(a.x, a.y, a.shape);
    }
    for (int i = 0; i < MAX_SCORES; i++) {
        const OBJ &p = G->gbl_scores[i];
        if (p.active)
            vdr_erase_shape((int16_t)(p.x / 16), (int16_t)(p.y / 16), obj_shape(p.shape));
    }
    vdr_erase_shape(G->player.x, G->player.y, obj_shape(G->player.shape));
    if (G->gbl_passenger.active)
        lane_erase(G->gbl_passenger.x, G->gbl_passenger.y, G->gbl_passenger.shape);
}

void game_frame(game_state *G)
{
    vdr_to_buffer(); // 1: draw off screen
    G->gbl_frame++;  // 2
    if (G->gbl_wavestate == 0)
        initwave(G); // 3: a new wave
    if (G->gbl_pass == 0)
        init_initpass(G);  // 4: a new pass
    game_erase(G);         // 5: last frame's images
    goals_doframe(G);      // 6: the goal slots
    aliens_doaliens(G, 1); // 7: river objects and the walker
    player_doframe(G);     // 8
    passenger_doframe(G);  // 9
    aliens_doaliens(G, 0); // 10: road vehicles, over the player
    game_commands(G);      // 11: command keys
    hud_draw(G);           // 12: head-up display
    message_step(G);       // 13: the centred message
    snd_doframe();         // 14: the sound sequencer
    if (G->gbl_banner)
        banner_step(G); // 15: the wave banner
    popups_doframe(G);  // 16: score pop-ups
    vdr_show(1);        // 17: dirty tiles to the screen
    if (G->gbl_banner && --G->gbl_banner == 0)
        vdr_clear(0); // 18: the banner's last frame takes it away
    game_second(G);   // 19: the once-a-second tick
}

void game_second(game_state *G)
{
    int32_t now = (int32_t)pc_time();
    if (now == G->gbl_last_second)
        return;
    G->gbl_last_second = now;
    goals_flyclock(G);
    if (G->player.mode == 2) {
        // Waiting at the start: the idle seconds count, the timer does not.
        if (G->gbl_banner == 0)
            G->player.count++;
        return;
    }
    G->gbl_timer--;
    if (G->gbl_timer <= 10)
        snd_play(SND_WARN);
    if (G->gbl_timer < 0) {
        snd_play(SND_DEATH);
        player_kill(G);
    }
}

void game_mainloop(game_state *G)
{
    for (;;) {
        init_greet(G);
        init_newgame(G);
        kbd_install();
        do {
            game_frame(G);
            tick_wait(); // frame step 20
        } while (!G->gbl_gameover);
        vdr_to_screen();
        tick_delay(18);
        kbd_flush();
        // The score goes to the hall of fame, which counts the game, takes
        // a ranking player's name and saves the file; then the table.
        pc_record_game(cfg_st.cfg_mode, G->gbl_score, (uint16_t)G->gbl_level);
        hisc_game_over(G->gbl_score, (uint16_t)G->gbl_level);
        hisc_hall(HISC_OP_SHOW);
    }
}
