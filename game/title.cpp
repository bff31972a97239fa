// title.cpp - the title screen.
//
// The title screen is built in the off-screen frame (picture, buttons,
// texts), which then also becomes the background, so that the pointer,
// drawn into the frame, is erased over the buttons and texts as well as
// over the picture.
#include "game/title.h"

#include "art/rixfile.h"
#include "game/commands.h"
#include "game/mode.h"
#include "game/obj.h"
#include "game/snd.h"
#include "gfx/pal.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "hiscore/hall.h"
#include "input/kbd.h"
#include "input/mouse.h"
#include "platform/pc.h"
#include "services/ab.h"
#include "services/cfg.h"
#include "services/dbg.h"

#include <cstring>

namespace {

constexpr int TITLE_BUTTONS = 5;
constexpr int16_t BUTTON_SHAPE = 100; // shapes 100..104 of gbl_art
constexpr int16_t FADE_STEPS = 18;
constexpr const char *TITLE_PICTURE = "zepttl.lcr";
enum { BTN_PLAY, BTN_MODE, BTN_HALL, BTN_HELP, BTN_QUIT };

// The buttons lie on a diagonal; each answers in 100 x 20 pixels around
// its position.
int16_t button_x(int i)
{
    return (int16_t)(74 + 41 * i);
}
int16_t button_y(int i)
{
    return (int16_t)(96 + 22 * i);
}
RECT button_rect(int i)
{
    int16_t x = button_x(i), y = button_y(i);
    return RECT{(int16_t)(x - 50), (int16_t)(y - 10), (int16_t)(x + 49), (int16_t)(y + 9)};
}

// What the title screen keeps between its steps.
struct title_state {
    uint8_t picture[DAC_BYTES]; // the title picture's palette, faded in and out
    uint8_t black[DAC_BYTES];   // all black, the other end of the fades
    bool leave;                 // the input loop ends
    bool redo;                  // then the screen is built again (the mode changed)
};

title_state T;

// last_score: the game just played, shown when it scored.
void build_screen(int32_t last_score)
{
    T.redo = false;
    vdr_to_buffer();
    kbd_remove();

    rixfile_open(TITLE_PICTURE);
    rixfile_palette(T.picture);
    pal_set_range(T.black, 256, 0);
    vdr_background_new();
    rixfile_getrect(0, 0, VGA_W, VGA_H, vdr_st.vdr_background);
    vdr_clear(0);

    for (int i = 0; i < TITLE_BUTTONS; i++)
        vdr_drawshape(button_x(i), button_y(i), obj_shape((int16_t)(BUTTON_SHAPE + i)));

    if (last_score != 0) {
        vgaprn_locate(2, 23);
        vgaprn_st.vgaprn_opaque = 0;
        vgaprn_st.vgaprn_fg = 15;
        vgaprn_printf("Last Game: ");
        vgaprn_st.vgaprn_fg = 14;
        vgaprn_printf("%lu", (unsigned long)(uint32_t)last_score);
    }

    RECT mode = button_rect(BTN_MODE);
    vgaprn_st.vgaprn_x = (int16_t)(mode.right + 10);
    vgaprn_st.vgaprn_y = (int16_t)(mode.top + 8);
    vgaprn_st.vgaprn_opaque = 0;
    vgaprn_st.vgaprn_fg = 0;
    vgaprn_printf("%s", cfg_st.cfg_mode ? "[Extended mode]" : "[Classic mode] ");

    vdr_to_screen();
    vdr_background_grab();
    vdr_dirty_all();
    vdr_show(1);

    mouse_setpos((int16_t)(2 * button_x(BTN_PLAY)), button_y(BTN_PLAY));
    mouse_title_show();

    pal_fade(T.black, T.picture, FADE_STEPS, 0);
    rixfile_close();

    T.leave = false;
    kbd_flush();
}

void switch_mode()
{
    mouse_title_hide();
    mode_toggle();
    mouse_title_show();
    T.redo = true;
    T.leave = true;
}

void hall_of_fame()
{
    int16_t x = mouse_st.mouse_x, y = mouse_st.mouse_y;
    mouse_title_hide();
    hisc_hall(HISC_OP_SHOW);
    mouse_setpos(x, y);
    mouse_title_show();
    mouse_title_track();
}

void help()
{
    mouse_title_hide();
    game_help();
    mouse_title_show();
}

void click(int16_t x, int16_t y)
{
    for (int i = 0; i < TITLE_BUTTONS; i++) {
        RECT r = button_rect(i);
        if (!rect_contains(&r, x, y))
            continue;
        switch (i) {
        case BTN_PLAY: T.leave = true; break;
        case BTN_MODE: switch_mode(); break;
        case BTN_HALL: hall_of_fame(); break;
        case BTN_HELP: help(); break;
        case BTN_QUIT: dbg_printf("init_greet(): quit button\n"); ab_exit(AB_QUIT);
        }
        return; // the first button that holds the point acts, and only it
    }
}

void key(int16_t k)
{
    switch (k) {
    case KEY_ENTER:
    case KEY_SPACE:
    case 'P':
    case 'p': T.leave = true; break;
    case KEY_ESC:
    case 'Q':
    case 'q': dbg_printf("init_greet(): quit key\n"); ab_exit(AB_OK);
    case 'G':
    case 'g': switch_mode(); break;
    case 'H':
    case 'h':
    case KEY_F2: hall_of_fame(); break;
    case 'E':
    case 'e':
    case KEY_F1: help(); break;
    case 'A':
    case 'a':
    case 'B':
    case 'b':
    case 'C':
    case 'c':
        cfg_st.cfg_abc = (int16_t)((k | 0x20) - 'a');
        cfg_save();
        break;
    case KEY_F5: snd_toggle(); break;
    case KEY_F9:
        mouse_title_hide();
        game_shell();
        mouse_title_show();
        break;
    default: break;
    }
}

} // namespace

void init_greet(game_state *G)
{
    dbg_printf("memory at init_greet():  %lu\n", (unsigned long)pc_coreleft());
    snd_stop();
    do {
        build_screen(G->gbl_score);
        while (!T.leave) {
            tick_wait();
            mouse_title_track();
            int16_t x = (int16_t)(mouse_st.mouse_x >> 1), y = mouse_st.mouse_y;
            if (mouse_clicked() & 1)
                click(x, y);
            if (kbd_hit())
                key(kbd_getkey());
            vdr_show(1);
        }
        pal_fade(T.picture, T.black, FADE_STEPS, 0);
        mouse_title_hide();
        memset(pc_vram(), 0, VGA_BYTES);
    } while (T.redo);
}
