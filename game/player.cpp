// player.cpp - the player's hopper, collisions and the passenger.
//
// The hopper moves in hops of 16 pixels, four frames of 4 pixels each, and
// is tested against the playfield only on whole rows: in mid-hop it is in
// the air.  On a river row it takes the lane's speed and sub-pixel phase,
// which keeps it exactly on the log it stands on.
#include "game/player.h"

#include "game/aliens.h"
#include "game/goals.h"
#include "game/obj.h"
#include "game/popups.h"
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

// Every death of the player's own making; the cause goes to the debug log
// (the timer's death comes from the per-second tick through player_kill).
void die(game_state *G, const char *why, int16_t x, int16_t y)
{
    // Only the first cause is logged; while the animation runs, a later call still restarts the
    // death sound but player_kill ignores it.
    if (G->player.state == 0)
        dbg_printf("player_doframe(): %s at %d,%d\n", why, x, y);
    snd_play(SND_DEATH);
    player_kill(G);
}

} // namespace

void player_kill(game_state *G)
{
    if (G->player.state != 0)
        return;
    G->player.state = 1;
    dbg_printf("player_kill(): dying, timer %d\n", G->gbl_timer);
}

int16_t player_doframe(game_state *G)
{
    // Outside play, or before the pass is set up, nothing moves and the last frame's shape is
    // reported.
    if (G->gbl_wavestate != 1 || G->gbl_pass != 1)
        return G->player.shape;
    int16_t x16 = G->player.x16, x = G->player.x, y = G->player.y;

    // state runs 2..39 after the increment, so shapes 290..299 play, four frames each; at 40 the
    // life is taken, and a new pass starts if any lives remain.
    if (G->player.state != 0) {
        G->player.state++;
        if (G->player.state >= 40) {
            G->player.state = 0;
            G->gbl_lives--;
            if (G->gbl_lives > 0)
                G->gbl_pass = 0;
            else
                G->gbl_gameover = 1;
            dbg_printf("player_doframe(): life lost, %d left%s\n", G->gbl_lives, G->gbl_gameover ? ", game over" : "");
            vdr_erase_shape(x, y, obj_shape(290));
        } else {
            vdr_drawshape(x, y, obj_shape((int16_t)(290 + G->player.state / 4)));
        }
        return G->player.shape;
    }

    if (G->player.mode == 2 && G->player.count > 2) {
        G->player.count = 0;
        G->player.mode = 0;
    }

    if (G->player.mode == 0) {
        // gbl_best_y only falls within a pass, so each new row scores 10 once; going back down and
        // up again scores nothing.
        if (y < G->gbl_best_y) {
            G->gbl_best_y = y;
            dbg_printf("player_doframe(): new row at %d,%d\n", x, y);
            score_add(G, 10);
        }
        static const struct {
            uint8_t sc;
            int16_t dir;
        } arrows[4] = {{SC_UP, 0}, {SC_RIGHT, 1}, {SC_DOWN, 2}, {SC_LEFT, 3}};
        // Every held arrow is tested in turn, so when several are down the last in the table wins:
        // left, then down, then right, then up.
        for (const auto &k : arrows) {
            if (kbd_st.kbd_table[k.sc] & KBD_DOWN) {
                G->player.mode = 1;
                G->player.count = 0;
                G->player.dir = k.dir;
            }
        }
    }

    // A hop is four frames of 4 pixels: 4 pixels of y or 64 sixteenths of x a frame, count 0, 4,
    // 8, 12, ending at 16.
    if (G->player.mode == 1) {
        if (G->player.count == 0)
            snd_play(SND_HOP);
        int16_t d = (int16_t)(G->player.dir & 3);
        x16 = (int16_t)(x16 + dxs[d] * 64);
        y = (int16_t)(y + dys[d] * 4);
        G->player.count = (int16_t)(G->player.count + 4);
        if (G->player.count >= 16) {
            G->player.count = 0;
            G->player.mode = 0;
        }
    }

    // On a river row the player moves with the lane and takes its low four bits: x16 1000 on a
    // lane whose x16 ends in 5 becomes 997.
    if (OBJ *lane = obj_row_lane(G, y)) {
        G->player.speed = 0;
        if (obj_is_river(lane->type)) {
            x16 = (int16_t)(x16 + lane->speed);
            G->player.speed = lane->speed;
            x16 = (int16_t)(((uint16_t)x16 & 0xFFF0u) | ((uint16_t)lane->x16 & 15u));
        }
    }

    // From y 104 down (the median, road and start rows) x16 is held to 128..4976, pixels 8..311;
    // on the river nothing holds it, so a log can carry the player to the deadly edges.
    if (y >= 104) {
        if (x16 < 128)
            x16 = 128;
        if (x16 > 4976)
            x16 = 4976;
    }
    if (x16 <= 64 || x16 >= 5040)
        die(G, "carried off the edge", (int16_t)(x16 >> 4), y);

    x = (int16_t)(x16 >> 4);

    // goal_arrive's result 1 means a goal reached, 3 a death; any other result changes nothing
    // here.
    if (y <= 40) {
        int16_t r = goal_arrive(G, x, y);
        if (r == 1)
            goal_reached(G);
        else if (r == 3)
            die(G, "no free goal", x, y);
    }

    // A hop down from the start row is undone by keeping the old y.
    if (y > 192)
        y = G->player.y;

    // count is 0, 4, 8 or 12, so the second frame of a right hop is 120 + 4 + 20 = 144.
    int16_t shape = (int16_t)(120 + (G->player.count & 15) + 20 * (G->player.dir & 3));
    if (G->player.mode == 2)
        shape = 120;
    else
        vdr_drawshape(x, y, obj_shape(shape));

    if (aliens_checkaliens(G, x, y)) {
        const OBJ *lane = obj_row_lane(G, y);
        die(G, lane && obj_is_river(lane->type) ? "drowned" : "run over", x, y);
    }

    // The stored position changes only here, so a death this frame still leaves the player drawn
    // where it died.
    G->player.x16 = x16;
    G->player.x = x;
    G->player.y = y;
    G->player.shape = shape;
    return shape;
}

void passenger_doframe(game_state *G)
{
    OBJ &p = G->gbl_passenger;
    if (!p.active || !p.carrier)
        return;
    OBJ *carrier = p.carrier;
    bool was_on_player = carrier == &G->player;
    int16_t x16, y, shape;

    // Riding the player, the passenger copies its position and heading and vanishes when the
    // player starts dying.
    if (was_on_player) {
        if (G->player.state != 0) {
            p.active = 0;
            return;
        }
        p.mode = 0;
        x16 = G->player.x16;
        y = G->player.y;
        shape = (int16_t)(800 + (G->player.dir & 3));
    } else {
        if (!carrier->active) {
            p.active = 0;
            return;
        }
        p.pdir &= 3;
        // In Classic mode the heading is forced to right or left and oy stays 0, so it only walks
        // along the log.
        if (!cfg_st.cfg_mode)
            p.pdir |= 1;
        int16_t nx = (int16_t)(p.ox + dxs[p.pdir]);
        int16_t ny = cfg_st.cfg_mode ? (int16_t)(p.oy + dys[p.pdir]) : 0;
        // With a 48-pixel-wide carrier hw is 24, so the bounds for nx are -21 and 21.
        uint16_t hw = (uint16_t)obj_shape_width(carrier->shape) / 2u;
        uint16_t hh = (uint16_t)obj_shape_height(carrier->shape) / 2u;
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
        // Pick-up tests the passenger's and the player's positions from the last frame, within 12
        // pixels each way.
        if (p.mode != 1 && G->player.state == 0 && pt_near(p.x, p.y, G->player.x, G->player.y, 12, 12)) {
            p.carrier = &G->player;
            snd_play(SND_PICKUP);
            score_add(G, 150);
            popup_new(G, p.x, p.y, 822);
        }
    }

    x16 = obj_wrap16(G, x16);
    int16_t x = (int16_t)(x16 >> 4);
    if (!was_on_player) {
        int16_t moved = (int16_t)(x - p.x);
        if (moved < 0)
            moved = (int16_t)-moved;
        // A jump of more than half the playfield is taken as crossing the wrap; each one flips
        // mode between shown and hidden, and a hidden passenger is neither drawn nor picked up.
        if (moved > G->gbl_width / 2)
            p.mode = p.mode ? 0 : 1;
    }
    if (p.active && p.mode != 1)
        vdr_drawshape(x, y, obj_shape(shape));
    p.x16 = x16;
    p.x = x;
    p.y = y;
    p.shape = shape;
}
