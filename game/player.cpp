// player.cpp - the player's hopper, collisions and the passenger.
//
// The hopper moves in hops of 16 pixels, four frames of 4 pixels each, and
// is tested against the playfield only on whole rows: in mid-hop it is in
// the air.  On a river row it takes the lane's speed and sub-pixel phase,
// which keeps it exactly on the log it stands on.
#include "game/player.h"

#include "game/aliens.h"
#include "game/goals.h"
#include "game/hud.h"
#include "game/obj.h"
#include "game/snd.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "input/kbd.h"
#include "platform/pc.h"
#include "services/ab.h"
#include "services/cfg.h"
#include "services/dbg.h"

namespace {

// Steps by heading: 0 up, 1 right, 2 down, 3 left.
const int16_t dxs[4] = {0, 1, 0, -1};
const int16_t dys[4] = {-1, 0, 1, 0};

bool is_river(int16_t type)
{
    return type == OBJ_LOG || type == OBJ_LOG2;
}

// The lane of the row a whole-row y stands on, or null off the playfield.
OBJ *row_lane(int16_t y)
{
    if ((y & 15) != 0 || y < 0)
        return nullptr;
    int16_t row = (int16_t)(y / 16);
    return row < MAX_LANES ? &gbl_lanes[row] : nullptr;
}

// Every death of the player's own making; the cause goes to the debug log
// (the timer's death comes from the per-second tick through player_kill).
void die(const char *why, int16_t x, int16_t y)
{
    if (player.state == 0)
        dbg_printf("player_doframe(): %s at %d,%d\n", why, x, y);
    snd_play(SND_DEATH);
    player_kill();
}

} // namespace

void player_kill()
{
    if (player.state != 0)
        return;
    player.state = 1;
    dbg_printf("player_kill(): dying, timer %d\n", gbl_timer);
}

int16_t player_doframe()
{
    if (gbl_wavestate != 1 || gbl_pass != 1)
        return player.shape;
    int16_t x16 = player.x16, x = player.x, y = player.y;

    if (player.state != 0) {
        player.state++;
        if (player.state >= 40) {
            player.state = 0;
            gbl_lives--;
            if (gbl_lives > 0)
                gbl_pass = 0;
            else
                gbl_gameover = 1;
            dbg_printf("player_doframe(): life lost, %d left%s\n", gbl_lives, gbl_gameover ? ", game over" : "");
            vdr_erase_shape(x, y, game_shape(290));
        } else {
            vdr_drawshape(x, y, game_shape((int16_t)(290 + player.state / 4)));
        }
        return player.shape;
    }

    if (player.mode == 2 && player.count > 2) {
        player.count = 0;
        player.mode = 0;
    }

    if (player.mode == 0) {
        if (y < gbl_best_y) {
            gbl_best_y = y;
            dbg_printf("player_doframe(): new row at %d,%d\n", x, y);
            score_add(10);
        }
        static const struct {
            uint8_t sc;
            int16_t dir;
        } arrows[4] = {{SC_UP, 0}, {SC_RIGHT, 1}, {SC_DOWN, 2}, {SC_LEFT, 3}};
        for (const auto &k : arrows) {
            if (kbd_table[k.sc] & KBD_DOWN) {
                player.mode = 1;
                player.count = 0;
                player.dir = k.dir;
            }
        }
    }

    if (player.mode == 1) {
        if (player.count == 0)
            snd_play(SND_HOP);
        int16_t d = (int16_t)(player.dir & 3);
        x16 = (int16_t)(x16 + dxs[d] * 64);
        y = (int16_t)(y + dys[d] * 4);
        player.count = (int16_t)(player.count + 4);
        if (player.count >= 16) {
            player.count = 0;
            player.mode = 0;
        }
    }

    if (OBJ *lane = row_lane(y)) {
        player.speed = 0;
        if (is_river(lane->type)) {
            x16 = (int16_t)(x16 + lane->speed);
            player.speed = lane->speed;
            x16 = (int16_t)(((uint16_t)x16 & 0xFFF0u) | ((uint16_t)lane->x16 & 15u));
        }
    }

    if (y >= 104) {
        if (x16 < 128)
            x16 = 128;
        if (x16 > 4976)
            x16 = 4976;
    }
    if (x16 <= 64 || x16 >= 5040)
        die("carried off the edge", (int16_t)(x16 >> 4), y);

    x = (int16_t)(x16 >> 4);

    if (y <= 40) {
        int16_t r = goal_arrive(x, y);
        if (r == 1)
            goal_reached();
        else if (r == 3)
            die("no free goal", x, y);
    }

    if (y > 192)
        y = player.y;

    int16_t shape = (int16_t)(120 + (player.count & 15) + 20 * (player.dir & 3));
    if (player.mode == 2)
        shape = 120;
    else
        vdr_drawshape(x, y, game_shape(shape));

    if (aliens_checkaliens(x, y)) {
        const OBJ *lane = row_lane(y);
        die(lane && is_river(lane->type) ? "drowned" : "run over", x, y);
    }

    player.x16 = x16;
    player.x = x;
    player.y = y;
    player.shape = shape;
    return shape;
}

int16_t aliens_checkaliens(int16_t x, int16_t y)
{
    int16_t r = 0;
    if (OBJ *lane = row_lane(y))
        if (is_river(lane->type))
            r = 1;

    for (int i = 0; i < MAX_ALIENS; i++) {
        const OBJ &a = gbl_aliens[i];
        if (!a.active)
            continue;
        if (a.type != OBJ_ROAD && a.type != OBJ_WALKER && !is_river(a.type)) {
            ab_cluef("aliens_checkaliens; unkn atype has nonzero flag (%u)", (unsigned)(uint16_t)a.type);
            ab_exit(AB_GENERIC);
        }
        uint16_t w = (uint16_t)game_shape_width(a.shape);
        int16_t lim = (int16_t)((w + 8u) / 2u);
        bool close = pt_near(a.x, a.y, x, y, lim, 12);
        if (!close && (uint16_t)a.x < w)
            close = pt_near((int16_t)(a.x + gbl_width), a.y, x, y, lim, 12);
        if (!close && (uint16_t)a.x >= (uint16_t)(gbl_width - w))
            close = pt_near((int16_t)(a.x - gbl_width), a.y, x, y, lim, 12);
        if (!close)
            continue;
        return is_river(a.type) ? 0 : 1;
    }
    return r;
}

void passenger_doframe()
{
    OBJ &p = gbl_passenger;
    if (!p.active || !p.carrier)
        return;
    OBJ *carrier = p.carrier;
    bool was_on_player = carrier == &player;
    int16_t x16, y, shape;

    if (was_on_player) {
        if (player.state != 0) {
            p.active = 0;
            return;
        }
        p.mode = 0;
        x16 = player.x16;
        y = player.y;
        shape = (int16_t)(800 + (player.dir & 3));
    } else {
        if (!carrier->active) {
            p.active = 0;
            return;
        }
        p.pdir &= 3;
        if (!cfg_mode)
            p.pdir |= 1;
        int16_t nx = (int16_t)(p.ox + dxs[p.pdir]);
        int16_t ny = cfg_mode ? (int16_t)(p.oy + dys[p.pdir]) : 0;
        uint16_t hw = (uint16_t)game_shape_width(carrier->shape) / 2u;
        uint16_t hh = (uint16_t)game_shape_height(carrier->shape) / 2u;
        RECT room = {(int16_t)(3 - hw), (int16_t)(2 - hh), (int16_t)(hw - 3), (int16_t)(hh - 2)};
        if (!rect_contains(&room, nx, ny)) {
            nx = p.ox;
            ny = p.oy;
            p.pdir = (int16_t)((p.pdir + pc_random(2) * 2 - 1) & 3);
        }
        if (pc_random(20) == 0)
            p.pdir = (int16_t)((p.pdir + pc_random(2) * 2 - 1) & 3);
        x16 = (int16_t)(carrier->x16 + nx * 16);
        y = (int16_t)(carrier->y + ny);
        shape = (int16_t)(800 + p.pdir);
        p.ox = nx;
        p.oy = ny;
        if (p.mode != 1 && player.state == 0 && pt_near(p.x, p.y, player.x, player.y, 12, 12)) {
            p.carrier = &player;
            snd_play(SND_PICKUP);
            score_add(150);
            popup_new(p.x, p.y, 822);
        }
    }

    x16 = obj_wrap16(x16);
    int16_t x = (int16_t)(x16 >> 4);
    if (!was_on_player) {
        int16_t moved = (int16_t)(x - p.x);
        if (moved < 0)
            moved = (int16_t)-moved;
        if (moved > gbl_width / 2)
            p.mode = p.mode ? 0 : 1;
    }
    if (p.active && p.mode != 1)
        vdr_drawshape(x, y, game_shape(shape));
    p.x16 = x16;
    p.x = x;
    p.y = y;
    p.shape = shape;
}
