// aliens.cpp - motion of vehicles, river objects and the walker.
//
// Each frame first restores the background under last frame's images, then
// moves and draws every object.  A lane's x16 runs free (it wraps modulo
// 65536) and only its low four bits matter: they are the sub-pixel phase
// that every log of the lane, and the player riding one, share, so nothing
// drifts against its log.
#include "game/aliens.h"

#include "art/loadat.h"
#include "game/lanes.h"
#include "game/obj.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "platform/pc.h"
#include "services/ab.h"

const SHAPE *game_shape(int16_t n)
{
    return artlist_shape(&gbl_art, n);
}

int16_t game_shape_width(int16_t n)
{
    const SHAPE *s = game_shape(n);
    return s ? (int16_t)s->w : 0;
}

int16_t game_shape_height(int16_t n)
{
    const SHAPE *s = game_shape(n);
    return s ? (int16_t)s->h : 0;
}

void game_erase(game_state *G)
{
    // The head-up strip is rebuilt every frame; restoring it without
    // marking leaves unchanged tiles out of the copy to the screen.
    vdr_restore_rows(0, 9);
    for (int i = 0; i < MAX_ALIENS; i++) {
        const OBJ &a = G->gbl_aliens[i];
        // Records out of play keep the place they were last drawn, most of
        // them the same one; nothing is drawn until every erase is done, so
        // erasing a place a second time in a row changes nothing.
        const OBJ &b = G->gbl_aliens[i > 0 ? i - 1 : 0];
        if (i > 0 && a.x == b.x && a.y == b.y && a.shape == b.shape)
            continue;
        lane_erase(a.x, a.y, a.shape);
    }
    for (int i = 0; i < MAX_SCORES; i++) {
        const OBJ &p = G->gbl_scores[i];
        if (p.active)
            vdr_erase_shape((int16_t)(p.x / 16), (int16_t)(p.y / 16), game_shape(p.shape));
    }
    vdr_erase_shape(G->player.x, G->player.y, game_shape(G->player.shape));
    if (G->gbl_passenger.active)
        lane_erase(G->gbl_passenger.x, G->gbl_passenger.y, G->gbl_passenger.shape);
}

namespace {

int16_t sign16(int16_t v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

void draw_store(OBJ &a, int16_t x16, int16_t shape)
{
    int16_t x = (int16_t)(x16 >> 4);
    lane_draw(x, a.y, shape);
    a.x16 = x16;
    a.x = x;
    a.shape = shape;
}

void vehicle_step(const game_state *G, OBJ &a)
{
    a.speed = G->gbl_lanes[a.lane].speed;
    int16_t x16 = obj_wrap16(G, (int16_t)(a.x16 + a.speed));
    int16_t shape = (int16_t)(200 + a.variant + (a.speed < 0 ? 1 : 0));
    draw_store(a, x16, shape);
}

void river_step(const game_state *G, OBJ &a)
{
    const OBJ &lane = G->gbl_lanes[a.lane];
    a.speed = lane.speed;
    int16_t x16 = (int16_t)((uint16_t)(a.x16 + a.speed) & 0xFFF0u);
    x16 = (int16_t)(x16 | (lane.x16 & 15));
    x16 = obj_wrap16(G, x16);
    int16_t shape;
    if (a.type == OBJ_LOG)
        shape = (int16_t)(400 + a.variant);
    else
        shape = a.speed >= 0 ? 700 : 710;
    draw_store(a, x16, shape);
}

void walker_step(const game_state *G, OBJ &a)
{
    int16_t diff = (int16_t)(G->player.x - a.x);
    int16_t t = sign16(diff);
    int16_t dist = diff < 0 ? (int16_t)-diff : diff;
    if (dist > G->gbl_width / 2)
        t = (int16_t)-t;
    if (t == 0)
        t = 1;
    if (a.count > 0) {
        a.count--;
    } else {
        a.dir = t;
        a.count = (int16_t)(pc_random(20) + 15);
    }
    int16_t old = a.x16;
    int16_t x16 = obj_wrap16(G, (int16_t)(a.x16 + a.speed * a.dir));
    int16_t shape = (int16_t)(750 + ((G->gbl_frame >> 1) & 7) + (old > x16 ? 10 : 0));
    draw_store(a, x16, shape);
}

} // namespace

void aliens_doaliens(game_state *G, int16_t flag)
{
    lanes_speedup(G);
    for (int i = 0; i < MAX_LANES; i++) {
        OBJ &lane = G->gbl_lanes[i];
        lane.x16 = (int16_t)(uint16_t)((uint16_t)lane.x16 + (uint16_t)lane.speed);
        lane.x = (int16_t)(lane.x16 >> 4);
    }
    for (int i = 0; i < MAX_ALIENS; i++) {
        OBJ &a = G->gbl_aliens[i];
        if (!a.active)
            continue;
        switch (a.type) {
        case OBJ_ROAD:
            if (flag == 0)
                vehicle_step(G, a);
            break;
        case OBJ_LOG:
        case OBJ_LOG2:
            if (flag != 0)
                river_step(G, a);
            break;
        case OBJ_WALKER:
            if (flag != 0)
                walker_step(G, a);
            break;
        default:
            ab_cluef("aliens_doaliens:  unknown type (%u) has nonzero flag", (unsigned)(uint16_t)a.type);
            ab_exit(AB_GENERIC);
        }
    }
}

int16_t aliens_checkaliens(game_state *G, int16_t x, int16_t y)
{
    int16_t r = 0;
    if (OBJ *lane = obj_row_lane(G, y))
        if (obj_is_river(lane->type))
            r = 1;

    for (int i = 0; i < MAX_ALIENS; i++) {
        const OBJ &a = G->gbl_aliens[i];
        if (!a.active)
            continue;
        if (a.type != OBJ_ROAD && a.type != OBJ_WALKER && !obj_is_river(a.type)) {
            ab_cluef("aliens_checkaliens; unkn atype has nonzero flag (%u)", (unsigned)(uint16_t)a.type);
            ab_exit(AB_GENERIC);
        }
        uint16_t w = (uint16_t)game_shape_width(a.shape);
        int16_t lim = (int16_t)((w + 8u) / 2u);
        bool close = pt_near(a.x, a.y, x, y, lim, 12);
        if (!close && (uint16_t)a.x < w)
            close = pt_near((int16_t)(a.x + G->gbl_width), a.y, x, y, lim, 12);
        if (!close && (uint16_t)a.x >= (uint16_t)(G->gbl_width - w))
            close = pt_near((int16_t)(a.x - G->gbl_width), a.y, x, y, lim, 12);
        if (!close)
            continue;
        return obj_is_river(a.type) ? 0 : 1;
    }
    return r;
}
