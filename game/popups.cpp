// popups.cpp - score pop-ups: the points just won, rising from where they
// were won.  They keep x and y in sixteenths of a pixel in gbl_scores.
#include "game/popups.h"

#include "game/obj.h"
#include "gfx/vdr.h"
#include "services/dbg.h"

void popups_clear(game_state *G)
{
    for (int i = 0; i < MAX_SCORES; i++)
        G->gbl_scores[i] = OBJ{};
}

void popup_new(game_state *G, int16_t x, int16_t y, int16_t shape)
{
    for (int i = 0; i < MAX_SCORES; i++) {
        OBJ &p = G->gbl_scores[i];
        if (p.active)
            continue;
        // The pop-up starts 8 pixels above y's row: y 100 gives row 96 and a start 88, stored with
        // x in sixteenths.
        int16_t row = (int16_t)((y & ~15) - 8);
        p.active = 1;
        // It lives 25 drawn frames, rising half a pixel a frame, so 12.5 pixels in all.
        p.count = 25;
        p.x = (int16_t)(16 * x);
        p.y = (int16_t)(16 * row);
        p.speed = 0;
        p.dy = -8;
        p.shape = shape;
        dbg_printf("making a score at %u,%u\n", (unsigned)(uint16_t)x, (unsigned)(uint16_t)row);
        return;
    }
    // All five slots are busy, so these points show no pop-up.
    dbg_printf("no more scores\n");
}

void popups_doframe(game_state *G)
{
    for (int i = 0; i < MAX_SCORES; i++) {
        OBJ &p = G->gbl_scores[i];
        if (!p.active)
            continue;
        // At count 0 the entry is freed and this last step is not drawn.
        if (p.count > 0)
            p.count--;
        else
            p.active = 0;
        int16_t nx = (int16_t)(p.x + p.speed);
        // x is held between 80 and 5024 sixteenths, pixels 5..314.
        if (nx < 80)
            nx = 80;
        if (nx > 5024)
            nx = 5024;
        int16_t ny = (int16_t)(p.y + p.dy);
        if (p.active)
            vdr_drawshape((int16_t)(nx >> 4), (int16_t)(ny >> 4), obj_shape(p.shape));
        p.x = nx;
        p.y = ny;
    }
}
