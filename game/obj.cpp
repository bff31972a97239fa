// obj.cpp - the object tables: finding a free entry, the playfield's wrap,
// the sprites.
#include "game/obj.h"

#include <cstring>

#include "art/loadat.h"
#include "gfx/shape.h"

namespace {

// Returns the first entry whose active is 0, zero-filled so the caller starts from the initial
// state and sets active itself; null when the table is not allocated yet or all n entries are in
// use.
OBJ *first_free(OBJ *table, int n)
{
    if (!table)
        return nullptr;
    for (int i = 0; i < n; i++)
        if (!table[i].active) {
            memset(&table[i], 0, sizeof table[i]);
            return &table[i];
        }
    return nullptr;
}

} // namespace

OBJ *alien_new(game_state *G)
{
    return first_free(G->gbl_aliens, MAX_ALIENS);
}

OBJ *goal_new(game_state *G)
{
    return first_free(G->gbl_goals, MAX_GOALS);
}

int16_t obj_wrap16(const game_state *G, int16_t x16)
{
    // The width in sixteenths is kept in 32 bits (320 gives 5120); one step only, so -16 becomes
    // 5104 and 5200 becomes 80.
    int32_t w = (int32_t)G->gbl_width * 16;
    int32_t v = x16;
    if (v < 0)
        v += w;
    else if (v >= w)
        v -= w;
    return (int16_t)v;
}

OBJ *obj_row_lane(const game_state *G, int16_t y)
{
    // A mid-hop y such as 196 fails the low-bits test, and y 208 gives row 13, past the table.
    if ((y & 15) != 0 || y < 0)
        return nullptr;
    int16_t row = (int16_t)(y / ROW_H);
    return row < MAX_LANES ? &G->gbl_lanes[row] : nullptr;
}

const SHAPE *obj_shape(int16_t n)
{
    return artlist_shape(&gbl_art, n);
}

int16_t obj_shape_width(int16_t n)
{
    const SHAPE *s = obj_shape(n);
    return s ? (int16_t)s->w : 0;
}

int16_t obj_shape_height(int16_t n)
{
    const SHAPE *s = obj_shape(n);
    return s ? (int16_t)s->h : 0;
}
