// commands.cpp - the command keys during play.
//
// The command keys act on a press (the whole byte of the key's entry), and
// clear the entry so that one press acts once.  Everything that reads keys
// one at a time (the pause, help, hall of fame, shell) works with the
// handler out; play puts it back before the next frame.
#include "game/commands.h"

#include "game/obj.h"
#include "game/shell.h"
#include "game/snd.h"
#include "gfx/vdr.h"
#include "hiscore/hall.h"
#include "input/kbd.h"
#include "platform/pc.h"
#include "services/ab.h"
#include "services/dbg.h"
#include "viewer/filevue.h"

void game_help()
{
    snd_stop();
    kbd_remove();
    dbg_printf("before help: %lu\n", (unsigned long)pc_coreleft());
    filevue_help();
    dbg_printf("after help: %lu\n", (unsigned long)pc_coreleft());
}

void game_shell()
{
    dos_shell(SHELL_PICTURE | SHELL_DAC, nullptr, nullptr);
}

namespace {

// Named for its lines in the debug log.
void game_pause(game_state *G)
{
    dbg_printf("game_pause(): paused\n");
    pc_title("paused"); // the picture stays as it is: the window says it
    kbd_remove();
    for (bool paused = true; paused;) {
        switch (kbd_getkey()) {
        case KEY_ENTER:
        case KEY_SPACE:
        case 'P':
        case 'p': paused = false; break;
        case KEY_ESC: ab_exit(AB_OK);
        case KEY_F1: game_help(); break;
        case KEY_F2:
            vdr_to_screen();
            hisc_hall(HISC_OP_SHOW);
            break;
        case KEY_F5: snd_toggle(); break;
        case KEY_F10:
            dbg_printf("game_pause(): F10 ends the game\n");
            G->gbl_gameover = 1;
            paused = false;
            break;
        default: break;
        }
    }
    dbg_printf("game_pause(): going on\n");
    pc_title(nullptr);
    kbd_install();
}

} // namespace

void game_commands(game_state *G)
{
    if (kbd_hit()) {
        if (kbd_getkey() == KEY_ESC)
            ab_exit(AB_QUIT);
        kbd_install();
    }
    if (kbd_st.kbd_table[SC_ESC])
        ab_exit(AB_QUIT);
    if (kbd_st.kbd_table[SC_F1]) {
        kbd_st.kbd_table[SC_F1] = 0;
        kbd_remove();
        game_help();
        kbd_install();
    }
    if (kbd_st.kbd_table[SC_F2]) {
        kbd_st.kbd_table[SC_F2] = 0;
        kbd_remove();
        vdr_to_screen();
        hisc_hall(HISC_OP_SHOW);
        kbd_install();
    }
    if (kbd_st.kbd_table[SC_F5]) {
        kbd_st.kbd_table[SC_F5] = 0;
        snd_toggle();
    }
    if (kbd_st.kbd_table[SC_F9]) {
        kbd_st.kbd_table[SC_F9] = 0;
        game_shell();
        kbd_install();
    }
    if (kbd_st.kbd_table[SC_F10]) {
        kbd_st.kbd_table[SC_F10] = 0;
        dbg_printf("game_commands(): F10 ends the game\n");
        G->gbl_gameover = 1;
    }
    if (kbd_st.kbd_table[SC_P])
        game_pause(G);
}
