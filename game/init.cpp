// init.cpp - the program's spine: one-time set-up, the main loop, a new
// game, and the frame loop paced by the BIOS tick.
#include "game/game.h"

#include "art/loadat.h"
#include "art/rixfile.h"
#include "game/aliens.h"
#include "game/commands.h"
#include "game/goals.h"
#include "game/hud.h"
#include "game/lanes.h"
#include "game/obj.h"
#include "game/player.h"
#include "game/snd.h"
#include "game/title.h"
#include "gfx/pal.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "hiscore/hisc.h"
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
void message_step()
{
    if (gbl_wavestate < 2)
        return;
    gbl_wavestate++;
    if (gbl_wavestate >= 85) {
        gbl_wavestate = 0;
        return;
    }
    int16_t len = (int16_t)strlen(gbl_message);
    vgaprn_locate((int16_t)(21 - len / 2), 13);
    vgaprn_y = 111;
    vgaprn_opaque = 0;
    vgaprn_fg = 15;
    hud_mark(len);
    vgaprn_printf("%s", gbl_message);
}

// Frame step 15: "Level n  Ready!  m x Pts" while a wave starts.
void banner_step()
{
    vdr_to_buffer();
    vgaprn_bg = 0;
    vgaprn_opaque = 0;
    vgaprn_locate(7, 8);
    vgaprn_y = 111;
    vgaprn_fg = 0;
    hud_mark(8);
    vgaprn_printf("Level %2u", (unsigned)(uint16_t)gbl_level);
    vgaprn_x += 32;
    vgaprn_fg = (gbl_frame & 4) ? 15 : 12;
    hud_mark(6);
    vgaprn_printf("Ready!");
    vgaprn_x += 32;
    vgaprn_fg = 0;
    hud_mark(6);
    vgaprn_printf("%1ux Pts", (unsigned)(uint16_t)gbl_mult);
}

} // namespace

void init_initonce()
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
    mode_init(cfg_mode);
    art_initonce();
    gbl_aliens = table_new(MAX_ALIENS, "gbl_aliens");
    gbl_goals = table_new(MAX_GOALS, "gbl_goals");
    gbl_lanes = table_new(MAX_LANES, "gbl_lanes");
    gbl_scores = table_new(MAX_SCORES, "gbl_scores");
    vgaprn_font_builtin(vgaprn_font_rozez);
}

void init_newgame()
{
    kbd_remove();
    static uint8_t black[768];
    static uint8_t picture[768];
    rixfile_open("w1.lcr");
    rixfile_palette(picture);
    pal_set_range(black, 256, 0);
    vdr_background_new();
    rixfile_getrect(0, 0, 320, 200, vdr_background);
    vdr_clear(0);
    vdr_show(1);
    pal_fade(black, picture, 18, 0);
    rixfile_close();
    gbl_score = 0;
    gbl_lives = 4;
    gbl_life_next = gbl_life_step = cfg_mode ? 10000 : 20000;
    gbl_level = 0;
    gbl_gameover = 0;
    gbl_wavestate = 0;
    gbl_bonus_secs = 0;
    gbl_timer = 0;
    popups_clear();
}

void game_frame()
{
    vdr_to_buffer(); // 1: draw off screen
    gbl_frame++;     // 2
    if (gbl_wavestate == 0)
        initwave(); // 3: a new wave
    if (gbl_pass == 0)
        init_initpass(); // 4: a new pass
    game_erase();        // 5: last frame's images
    goals_doframe();     // 6: the goal slots
    aliens_doaliens(1);  // 7: river objects and the walker
    player_doframe();    // 8
    passenger_doframe(); // 9
    aliens_doaliens(0);  // 10: road vehicles, over the player
    game_commands();     // 11: command keys
    hud_draw();          // 12: head-up display
    message_step();      // 13: the centred message
    snd_doframe();       // 14: the sound sequencer
    if (gbl_banner)
        banner_step(); // 15: the wave banner
    popups_doframe();  // 16: score pop-ups
    vdr_show(1);       // 17: dirty tiles to the screen
    if (gbl_banner && --gbl_banner == 0)
        vdr_clear(0); // 18: the banner's last frame takes it away
    game_second();    // 19: the once-a-second tick
}

void game_second()
{
    int32_t now = (int32_t)pc_time();
    if (now == gbl_last_second)
        return;
    gbl_last_second = now;
    goals_flyclock();
    if (player.mode == 2) {
        // Waiting at the start: the idle seconds count, the timer does not.
        if (gbl_banner == 0)
            player.count++;
        return;
    }
    gbl_timer--;
    if (gbl_timer <= 10)
        snd_play(SND_WARN);
    if (gbl_timer < 0) {
        snd_play(SND_DEATH);
        player_kill();
    }
}

void game_mainloop()
{
    for (;;) {
        init_greet();
        init_newgame();
        kbd_install();
        do {
            game_frame();
            tick_wait(); // frame step 20
        } while (!gbl_gameover);
        vdr_to_screen();
        tick_delay(18);
        kbd_flush();
        hisc_lastscore = gbl_score;
        hisc_lastwave = gbl_level;
        hisc_hall(50);
        hisc_hall(40);
    }
}
