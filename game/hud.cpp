// hud.cpp - the head-up display: timer, score, wave and lives.
//
// The head-up strip (the top ten pixel rows) is restored from the
// background every frame by the erase step without marking its tiles; what
// is drawn here marks only its own tiles, so a frame in which nothing in
// the strip changed copies nothing of it to the screen.
#include "game/hud.h"

#include "game/obj.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "services/dbg.h"

namespace {
constexpr uint32_t HUD_SCORE_MAX = 999999; // six digits

// v in decimal, right-aligned in at least `width` characters padded with
// pad, as printf's %6u or %06u write it (out has room for width or ten
// characters and the 0).  The display is redrawn every frame, and
// printf's machinery cost more than the drawing of the digits.
void decimal(char *out, uint32_t v, int width, char pad)
{
    char rev[10];
    int n = 0;
    do {
        rev[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = n; i < width; i++)
        *out++ = pad;
    while (n)
        *out++ = rev[--n];
    *out = 0;
}
} // namespace

void hud_mark(int16_t n)
{
    vdr_dirty_rect(vgaprn_st.vgaprn_x, vgaprn_st.vgaprn_y, (int16_t)(vgaprn_st.vgaprn_x + 8 * n),
                   (int16_t)(vgaprn_st.vgaprn_y + 7));
}

void hud_draw(game_state *G)
{
    vdr_to_buffer();

    int16_t t = G->gbl_timer < 0 ? 0 : G->gbl_timer;
    vgaprn_st.vgaprn_x = 50;
    vgaprn_st.vgaprn_y = 2;
    vdr_dirty_rect(50, 2, 81, 9);
    vgaprn_st.vgaprn_opaque = 1;
    if (t > 10) {
        vgaprn_st.vgaprn_bg = 9;
        vgaprn_st.vgaprn_fg = 0;
    } else {
        vgaprn_st.vgaprn_bg = 12;
        vgaprn_st.vgaprn_fg = (G->gbl_frame & 4) ? 14 : 0;
    }
    char text[8] = "    "; // blank while the player waits at the start
    if (G->player.mode != 2) {
        text[0] = 'T';
        text[1] = ':';
        decimal(text + 2, (uint32_t)t, 2, '0');
    }
    vgaprn_puts(text);

    // The strip has room for six digits.  Past 999,999 it shows the last
    // six, zeros included, as a mechanical counter that has gone round
    // does: 1,000,005 reads 000005, never 5 or the misleading first six.
    char digits[16];
    uint32_t score = (uint32_t)G->gbl_score;
    if (score > HUD_SCORE_MAX)
        decimal(digits, score % (HUD_SCORE_MAX + 1), 6, '0');
    else
        decimal(digits, score, 6, ' ');
    for (int i = 0; i < 6 && digits[i]; i++) {
        if (digits[i] >= '0' && digits[i] <= '9')
            vdr_drawshape((int16_t)(112 + 16 * i), 6, obj_shape((int16_t)(20 + digits[i] - '0')));
    }

    int16_t n = (int16_t)(G->gbl_level - 1);
    int16_t x = 10;
    while (n > 0) {
        if (n >= 10) {
            vdr_drawshape(x, 5, obj_shape(52));
            x = (int16_t)(x + 12);
            n = (int16_t)(n - 10);
        } else if (n >= 5) {
            vdr_drawshape(x, 5, obj_shape(51));
            x = (int16_t)(x + 10);
            n = (int16_t)(n - 5);
        } else {
            vdr_drawshape(x, 5, obj_shape(50));
            x = (int16_t)(x + 7);
            n = (int16_t)(n - 1);
        }
    }

    for (int16_t i = 0; i < 6; i++) {
        int16_t lx = (int16_t)(315 - 10 * i);
        if (i < G->gbl_lives - 1)
            vdr_drawshape(lx, 6, obj_shape(285));
        else
            vdr_erase_shape(lx, 6, obj_shape(285));
    }
}
