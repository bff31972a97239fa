// lanes.cpp - waves and lanes.
//
// A wave builds the playfield from nothing: goal slots, the logs of the
// four river rows, the walker on the median and the road vehicles, whose
// lanes are drawn from the lane definitions below.  (A pass, which only
// turns a few lanes round, is init_initpass in init.cpp.)  Everything in a
// lane is drawn with its copy across the playfield's wrap, and now and then
// a lane speeds up.
#include "game/lanes.h"

#include "game/obj.h"
#include "game/snd.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "platform/pc.h"
#include "services/cfg.h"
#include "services/dbg.h"

const lanedef lanedefs[LANEDEF_COUNT] = {
    {"2C1O", 1}, {"2C1F", 1}, {"2C1C", 2}, {"2C1T", 2}, {"3C2C", 3}, {"3C2F", 2}, {"1T1 ", 1}, {"1T3 ", 2}, {"2T2O", 2},
    {"2T3T", 3}, {"1B3 ", 2}, {"1B4 ", 4}, {"2B2O", 2}, {"4B1O", 3}, {"1U3 ", 3}, {"2U2C", 2}, {"3U1T", 4}, {"2U2T", 4},
};

namespace {

// Speeds of the road, tenths of a pixel per frame, by the code's digit.
const int16_t road_speed[5] = {15, 20, 25, 30, 35};

int16_t sign16(int16_t v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

} // namespace

// code holds at least four characters (the table's field is zero-filled).
lanedef_code lanedef_decode(const char *code)
{
    lanedef_code c;
    int16_t n = (int16_t)(code[0] - '0');
    c.count = n < 1 ? 1 : n > 5 ? 5 : n;
    switch (code[1]) {
    case 'T':
        c.first = 16;
        c.kinds = 8;
        break;
    case 'B':
        c.first = 24;
        c.kinds = 4;
        break;
    case 'U':
        c.first = 28;
        c.kinds = 4;
        break;
    default:
        c.first = 0;
        c.kinds = 16;
        break;
    }
    int16_t s = (int16_t)(code[2] - '0');
    c.speed = s < 0 ? 0 : s > 4 ? 4 : s;
    c.spacing = code[3];
    if (c.spacing != 'C' && c.spacing != 'F' && c.spacing != 'T')
        c.spacing = 'O';
    return c;
}

int16_t lanedef_distance(game_state *G, const lanedef_code &c, int16_t w)
{
    switch (c.spacing) {
    case 'C': return (int16_t)(2 * w);
    case 'F': return (int16_t)(3 * w);
    case 'T': return (int16_t)(w + 5);
    default: return (int16_t)(G->gbl_width / c.count);
    }
}

int16_t road_lane_speed(int16_t dirspeed, int16_t digit)
{
    int16_t base = (int16_t)(road_speed[digit] * 16 / 10);
    return (int16_t)(sign16(dirspeed) * base);
}

void wave_params(game_state *G, int16_t level)
{
    int16_t m = (int16_t)((level + 1) / 2);
    G->gbl_mult = m > 4 ? 4 : m;
    G->gbl_speed_min = (int16_t)(level / 4 + 1);
    int16_t mx = (int16_t)(level + 2);
    G->gbl_speed_max = mx > 7 ? 7 : mx;
    int16_t gi = (int16_t)(280 - 20 * level);
    G->gbl_goal_interval = gi < 60 ? 60 : gi;
    G->gbl_goal_clock = 0;
    G->gbl_fly_secs = 0;
    G->gbl_fly_due = 0;
}

void initwave(game_state *G)
{
    G->gbl_width = PLAYFIELD_W;
    if (G->gbl_wavestate != 0)
        return;

    G->gbl_wavestate = 1;
    G->gbl_bonus_secs = 0;
    G->gbl_pass = 0;
    G->gbl_level++;
    wave_params(G, G->gbl_level);
    dbg_printf("*******************************************************************\n"
               "initwave(); wave %u starting, points multiplier = %u\n",
               (unsigned)(uint16_t)G->gbl_level, (unsigned)(uint16_t)G->gbl_mult);

    for (int i = 0; i < MAX_GOALS; i++)
        G->gbl_goals[i] = OBJ{};
    int16_t slots = cfg_st.cfg_mode ? 7 : 5;
    for (int16_t i = 0; i < slots; i++) {
        OBJ *g = goal_new(G);
        if (!g)
            break;
        g->active = 1;
        g->x = cfg_st.cfg_mode ? (int16_t)((i - 3) * 42 + 160) : (int16_t)((i - 2) * 66 + 160);
        g->y = 28;
        g->speed = 0;
        g->dy = 0;
    }

    for (int i = 0; i < MAX_ALIENS; i++)
        G->gbl_aliens[i] = OBJ{};
    for (int i = 0; i < MAX_LANES; i++)
        G->gbl_lanes[i] = OBJ{};

    int16_t d = (int16_t)(pc_random(2) * 2 - 1);
    const int16_t span = (int16_t)(G->gbl_width * 16);
    for (int16_t i = 0; i < MAX_LANES; i++) {
        OBJ *lane = &G->gbl_lanes[i];
        lane->y = (int16_t)(ROW_H * i);
        int16_t r = pc_random((int16_t)((G->gbl_speed_max - G->gbl_speed_min) * 16 + 1));
        lane->speed = (int16_t)((r + G->gbl_speed_min * 16) * d);
        lane->type = OBJ_PLAIN;
        int32_t p = pc_random(span);

        if (i >= ROW_RIVER_FIRST && i <= ROW_RIVER_LAST) {
            int16_t type, variant, n;
            if ((i - ROW_RIVER_FIRST) % 2 == 0) { // rows 3 and 5
                type = OBJ_LOG;
                variant = pc_random(4);
                n = (int16_t)(4 - variant);
            } else {
                type = OBJ_LOG2;
                variant = 0;
                n = 3;
            }
            lane->type = type;
            for (int16_t k = 0; k < n; k++) {
                OBJ *a = alien_new(G);
                if (a) {
                    a->active = 1;
                    a->type = type;
                    a->variant = variant;
                    a->x16 = (int16_t)p;
                    a->y = lane->y;
                    a->speed = lane->speed;
                    a->dy = 0;
                    a->lane = i;
                }
                p = (p + PLAYFIELD_W16 / n) % span;
            }
        } else if (i == ROW_MEDIAN) {
            if (G->gbl_level >= 2) {
                OBJ *a = alien_new(G);
                if (a) {
                    int16_t pace = (int16_t)(G->gbl_level - 1);
                    a->active = 1;
                    a->type = OBJ_WALKER;
                    a->variant = 0;
                    a->x16 = (int16_t)p;
                    a->y = lane->y;
                    a->speed = (int16_t)(8 * (pace > 4 ? 4 : pace));
                    a->dy = 0;
                    a->lane = ROW_MEDIAN;
                }
            }
        } else if (i >= ROW_ROAD_FIRST && i <= ROW_ROAD_LAST) {
            lane->type = OBJ_ROAD;
            fabricate_vehicle_lane(G, lane, i);
        }
        if (pc_random(4) != 0)
            d = (int16_t)-d;
    }

    vdr_clear(0);
    G->gbl_banner = 50;
    snd_play(SND_WAVE);
}

void fabricate_vehicle_lane(game_state *G, OBJ *lane, int16_t laneno)
{
    int16_t idx = 0;
    int16_t tries = 100;
    for (;;) {
        idx = pc_random(LANEDEF_COUNT);
        if (--tries < 0) {
            dbg_printf("fabricate_vehicle_lane(): retries expired.  No big deal.\n");
            break;
        }
        if (lanedefs[idx].minlevel <= G->gbl_level)
            break;
    }
    const lanedef &def = lanedefs[idx];
    dbg_printf("For laneno=%u, I chose the '%s' lanedef\n", (unsigned)(uint16_t)laneno, def.code);

    lanedef_code c = lanedef_decode(def.code);
    int16_t kind = (int16_t)(c.first + pc_random(c.kinds));
    int16_t w = obj_shape_width((int16_t)(200 + 2 * kind));
    int16_t dist = lanedef_distance(G, c, w);

    lane->speed = road_lane_speed(lane->speed, c.speed);
    lane->speed = (int16_t)(lane->speed + pc_random(16) - 8);

    const int32_t span = G->gbl_width * 16;
    int32_t p = pc_random(G->gbl_width);
    for (int16_t k = 0; k < c.count; k++) {
        OBJ *a = alien_new(G);
        if (a) {
            a->active = 1;
            a->type = OBJ_ROAD;
            a->variant = (int16_t)(2 * kind);
            a->x16 = (int16_t)p;
            a->y = lane->y;
            a->speed = lane->speed;
            a->dy = 0;
            a->lane = laneno;
        }
        // A wide vehicle with a wide spacing can step more than a whole
        // playfield; the remainder keeps it on the playfield all the same.
        p = ((p + (int32_t)dist * 16) % span + span) % span;
    }
}

namespace {

// Puts shape n at (x, y) with put, and again a playfield's width to the
// side when it reaches over an edge, so that it shows on both sides of the
// wrap.
void lane_put(int16_t x, int16_t y, int16_t n, void (*put)(int16_t, int16_t, const SHAPE *))
{
    const SHAPE *s = obj_shape(n);
    if (!s)
        return;
    uint16_t half = (uint16_t)(s->w / 2u);
    put(x, y, s);
    if ((uint16_t)x < half)
        put((int16_t)(x + PLAYFIELD_W), y, s);
    if ((uint16_t)x >= (uint16_t)(PLAYFIELD_W - 1 - half))
        put((int16_t)(x - PLAYFIELD_W), y, s);
}

} // namespace

void lane_draw(int16_t x, int16_t y, int16_t shape)
{
    lane_put(x, y, shape, vdr_drawshape);
}

void lane_erase(int16_t x, int16_t y, int16_t shape)
{
    lane_put(x, y, shape, vdr_erase_shape);
}

void lanes_speedup(game_state *G)
{
    G->gbl_speedup_acc = (int16_t)(G->gbl_speedup_acc + G->gbl_level);
    if (G->gbl_speedup_acc < 250)
        return;
    G->gbl_speedup_acc = 0;
    // A river row or a road row, each as likely.
    int16_t r = (int16_t)(pc_random(2) * (ROW_ROAD_FIRST - ROW_RIVER_FIRST));
    r = (int16_t)(r + pc_random(ROW_RIVER_COUNT) + ROW_RIVER_FIRST);
    OBJ &lane = G->gbl_lanes[r];
    int16_t mag = lane.speed < 0 ? (int16_t)-lane.speed : lane.speed;
    if (mag < 112)
        lane.speed = (int16_t)(lane.speed + pc_random(3) * sign16(lane.speed));
}
