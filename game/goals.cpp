// goals.cpp - goal slots, scoring, extra lives, the bonus fly.
//
// The goal slots are redrawn in place every frame (they are never erased),
// with the creature that now and then rises in a free slot and blocks it,
// and the bonus fly that visits a free slot for a few seconds.  Each of
// those draws sets the pixels it covers to the shape's, whatever they
// were, so drawing the same shapes at the same places over pixels that
// nothing has written since changes nothing: such a frame draws and marks
// nothing, and the screen keeps what it shows.
#include "game/goals.h"

#include <algorithm>
#include <cstdio>

#include "game/aliens.h"
#include "game/hud.h"
#include "game/obj.h"
#include "game/snd.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "platform/pc.h"
#include "services/dbg.h"

void score_add(game_state *G, int32_t points)
{
    // Points and multiplier are both small; the 32-bit wrap only matters
    // for a score no one will reach, but it must not be undefined.
    G->gbl_score = (int32_t)((uint32_t)G->gbl_score + (uint32_t)points * (uint32_t)(int32_t)G->gbl_mult);
    dbg_printf("score_add(%ld x %d): score = %ld\n", (long)points, G->gbl_mult, (long)G->gbl_score);
    if (G->gbl_score >= G->gbl_life_next) {
        G->gbl_lives++;
        G->gbl_life_next = (int32_t)((uint32_t)G->gbl_life_next + (uint32_t)G->gbl_life_step);
        G->gbl_life_step = (int32_t)((uint32_t)G->gbl_life_step + 10000u);
        dbg_printf("score_add(): extra life, %d lives, the next at %ld\n", G->gbl_lives, (long)G->gbl_life_next);
        snd_play(SND_LIFE);
    }
}

void goals_flyclock(game_state *G)
{
    G->gbl_fly_secs++;
    int16_t t = (int16_t)(pc_random(25) + 30);
    if (G->gbl_fly_secs >= t) {
        G->gbl_fly_secs = 0;
        G->gbl_fly_due = 1;
    }
}

namespace {

constexpr int GOAL_DRAWS = 4 * MAX_GOALS; // a slot, what fills it, the creature, the fly

// One shape the goal slots draw.
struct goal_draw {
    int16_t x, y;
    const SHAPE *s;
    bool operator==(const goal_draw &) const = default;
};

// What the slots drew last.
struct goals_state {
    goal_draw draws[GOAL_DRAWS];  // in the order drawn
    int count = 0;                // entries of draws
    RECT clip{};                  // vdr_clip they were drawn under
    uint64_t drawn = 0;           // vdr.vdr_writes right after
    int16_t top = 0, bottom = -1; // the pixel rows they cover
};

goals_state goals;

} // namespace

int16_t goal_creature_frame(OBJ &g)
{
    g.count++;
    int16_t f = (int16_t)(g.count / 4);
    if (f < 8)
        return (int16_t)(600 + f);
    if (f < 20)
        return 607;
    if (f < 28)
        return (int16_t)(627 - f);
    g.count = 0;
    return 600;
}

void goals_doframe(game_state *G)
{
    goal_draw draws[GOAL_DRAWS];
    int count = 0;
    auto draw = [&](int16_t x, int16_t y, int16_t shape) { draws[count++] = {x, y, game_shape(shape)}; };
    G->gbl_goal_clock++;
    for (int i = 0; i < MAX_GOALS; i++) {
        OBJ &g = G->gbl_goals[i];
        if (!g.active)
            continue;
        int16_t nx = (int16_t)(g.x + g.speed);
        int16_t ny = (int16_t)(g.y + g.dy);
        if (nx < 0)
            nx = (int16_t)(nx + G->gbl_width);
        if (nx > 319)
            nx = (int16_t)(nx - G->gbl_width);

        if (g.filled) {
            g.count = 0;
            g.fly = 0;
        }
        if (!g.count && !g.filled && !g.fly && G->gbl_goal_clock >= G->gbl_goal_interval && pc_random(20) == 0) {
            g.count = 1;
            G->gbl_goal_clock = 0;
        }
        if (!g.count && !g.filled && !g.fly && G->gbl_fly_due && pc_random(20) == 0) {
            g.fly = 1;
            G->gbl_fly_due = 0;
        }

        draw(nx, ny, 300);
        if (g.filled)
            draw(nx, (int16_t)(ny + 2), 280);
        g.state = 0;

        if (g.count) {
            int16_t frame = goal_creature_frame(g);
            if (frame >= 603)
                g.state = 1;
            draw(nx, ny, frame);
            G->gbl_goal_clock = 0;
            g.fly = 0;
        }
        if (g.fly) {
            g.fly++;
            if (g.fly > 90) {
                g.fly = 0;
            } else {
                draw(nx, (int16_t)(ny + 2), 650);
                g.count = 0;
            }
        }
        g.x = nx;
        g.y = ny;
        g.shape = 300;
    }

    const RECT &c = vdr.vdr_clip;
    const RECT &k = goals.clip;
    if (count == goals.count && std::equal(draws, draws + count, goals.draws) && c.left == k.left && c.top == k.top &&
        c.right == k.right && c.bottom == k.bottom && vdr_untouched_since(goals.top, goals.bottom, goals.drawn))
        return;
    goals.top = VGA_H;
    goals.bottom = -1;
    for (int i = 0; i < count; i++) {
        const SHAPE *s = draws[i].s;
        vdr_drawshape(draws[i].x, draws[i].y, s);
        if (s) {
            goals.top = std::min(goals.top, (int16_t)(draws[i].y - s->hy));
            goals.bottom = std::max(goals.bottom, (int16_t)(draws[i].y - s->hy + s->h - 1));
        }
        goals.draws[i] = draws[i];
    }
    goals.count = count;
    goals.clip = c;
    goals.drawn = vdr.vdr_writes;
}

int16_t goal_arrive(game_state *G, int16_t x, int16_t y)
{
    for (int i = 0; i < MAX_GOALS; i++) {
        OBJ &g = G->gbl_goals[i];
        if (!g.active || g.filled || g.state)
            continue;
        int16_t d = (int16_t)(g.x - x);
        if (d < 0)
            d = (int16_t)-d;
        if (d >= 6)
            continue;
        if (y > 32)
            return 2;
        if (g.fly) {
            score_add(G, 500);
            snd_play(SND_FLY);
            popup_new(G, (int16_t)(G->player.x - 15), G->player.y, 821);
        }
        g.filled = 1;
        dbg_printf("goal_arrive(): slot at %d filled\n", g.x);
        return 1;
    }
    return 3;
}

void goal_reached(game_state *G)
{
    score_add(G, 410);
    G->gbl_pass = 0;
    bool open = false;
    for (int i = 0; i < MAX_GOALS; i++)
        if (G->gbl_goals[i].active && !G->gbl_goals[i].filled)
            open = true;
    G->gbl_bonus_secs = (int16_t)(G->gbl_bonus_secs + G->gbl_timer);
    snd_play(SND_GOAL);
    if (G->gbl_passenger.active && G->gbl_passenger.carrier == &G->player) {
        score_add(G, 800);
        popup_new(G, (int16_t)(G->player.x + 15), G->player.y, 820);
    }
    if (!open) {
        G->gbl_wavestate = 2;
        // Time-outs leave their negative timers in the sum, so in a wave of
        // many time-outs the "bonus" can be negative; it is shown signed,
        // as the number of points it really takes off, not as 65000-odd.
        int16_t shown = (int16_t)(G->gbl_mult * 2 * G->gbl_bonus_secs);
        snprintf(G->gbl_message, sizeof G->gbl_message, "Level Complete!!  Time Bonus: %4d", (int)shown);
        dbg_printf("goal_reached(): wave %d complete, bonus seconds %d: %s\n", G->gbl_level, G->gbl_bonus_secs,
                   G->gbl_message);
        score_add(G, 2 * (int32_t)G->gbl_bonus_secs);
        snd_play(SND_DONE);
    }
}
