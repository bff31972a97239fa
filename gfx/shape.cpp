// shape.cpp - shapes in memory: art lists, hot spots, trimming,
// recolouring.  Drawing them is vdr's.
#include "gfx/shape.h"

#include "platform/pc.h"
#include "services/ab.h"

#include <cstdio>
#include <cstring>

// Works on the heap shape blocks: frees art lists, sets hot spots, cuts borders of a key colour,
// recolours through tables, and makes copies, trimmed copies and overlays. A SHAPE reaches the
// plain-shape routines through shape_plain, 4 bytes in. A copy that cannot get memory, and a trim
// below one pixel, end the program through ab_exit.
void artlist_free(artlist *list)
{
    if (!list || !list->loaded)
        return;
    // loaded is cleared first, so a second call returns at once.
    list->loaded = 0;
    if (!list->shapes)
        return;
    for (int i = 0; i < list->count; i++)
        pc_free(list->shapes[i]);
    pc_free(list->shapes);
    list->shapes = nullptr;
}

void shape_hotspot_center(SHAPE *s)
{
    // The centre is rounded down: a width of 15 gives hx 7.
    s->hx = (int16_t)(s->w >> 1);
    s->hy = (int16_t)(s->h >> 1);
}

void shape_hotspot_set(SHAPE *s, int16_t x, int16_t y)
{
    s->hx = x;
    s->hy = y;
}

SHAPE *shape_autotrim(SHAPE *s, uint8_t key, int16_t shrink)
{
    if (!s)
        return s;
    const int w = s->w, h = s->h;
    uint8_t *p = shape_pixels(s);
    auto col_is_key = [&](int c) {
        for (int r = 0; r < h; r++)
            if (p[r * w + c] != key)
                return false;
        return true;
    };
    auto row_is_key = [&](int r) {
        for (int c = 0; c < w; c++)
            if (p[r * w + c] != key)
                return false;
        return true;
    };
    int left = 0;
    while (left < w && col_is_key(left))
        left++;
    // Nothing but key: a shape of no pixels is no shape, so keep it as it
    // is rather than make negative sizes.
    if (left == w)
        return s;
    // These scans need no bound: at least one column holds a pixel other than key, so some column
    // from the right and some row from each end stops them.
    int right = 0;
    while (col_is_key(w - 1 - right))
        right++;
    int top = 0;
    while (row_is_key(top))
        top++;
    int bottom = 0;
    while (row_is_key(h - 1 - bottom))
        bottom++;
    const int nw = w - left - right, nh = h - top - bottom;
    if (nw != w || nh != h) {
        // Rows are packed forward in place; each destination lies at or before its source, which
        // may overlap it, hence memmove.
        for (int i = 0; i < nh; i++)
            memmove(p + i * nw, p + (top + i) * w + left, nw);
    }
    s->w = (uint16_t)nw;
    s->h = (uint16_t)nh;
    // Example: left 3 and hx 10 give hx 7, so drawing at x puts the new column 0, the old column
    // 3, at x - 7, where it was before.
    s->hx = (int16_t)(s->hx - left);
    s->hy = (int16_t)(s->hy - top);
    if (shrink && (nw != w || nh != h)) {
        // There is no realloc on this heap: copy into a smaller block, and
        // keep the big one if even that cannot be had.
        size_t n = (size_t)nw * nh + 8;
        SHAPE *t = (SHAPE *)pc_malloc(n);
        if (t) {
            memcpy(t, s, n);
            pc_free(s);
            s = t;
        }
    }
    return s;
}

void vgashap_recolor(VGASHAP *v, const uint8_t *table)
{
    if (!v)
        return;
    uint8_t *p = vgashap_pixels(v);
    for (size_t i = 0, n = (size_t)v->w * v->h; i < n; i++)
        p[i] = table[p[i]];
}

void shape_recolor(SHAPE *s, const uint8_t *table)
{
    if (s)
        vgashap_recolor(shape_plain(s), table);
}

void colormap_identity(uint8_t *table)
{
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)i;
}

VGASHAP *vgashap_duplicate(const VGASHAP *v)
{
    VGASHAP *d = (VGASHAP *)pc_calloc((size_t)v->w * v->h + 4, 1);
    if (!d) {
        ab_clue("vgashap_duplicate");
        ab_exit(AB_NOMEM);
    }
    return d;
}

VGASHAP *vgashap_copy(const VGASHAP *v)
{
    size_t n = (size_t)v->w * v->h + 4;
    VGASHAP *d = (VGASHAP *)pc_malloc(n);
    if (!d) {
        ab_clue("vgashap_copy");
        ab_exit(AB_NOMEM);
    }
    memcpy(d, v, n);
    return d;
}

void vgashap_trim(const VGASHAP *src, VGASHAP *dst, int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    // Negative margins count as 0.
    int l = left < 0 ? 0 : left, t = top < 0 ? 0 : top;
    int r = right < 0 ? 0 : right, b = bottom < 0 ? 0 : bottom;
    int nw = src->w - l - r, nh = src->h - t - b;
    if (nw <= 0 || nh <= 0) {
        static char clue[118];
        snprintf(clue, sizeof clue, "vgashap_trim: shape trimmed below 1 pixel: %u/%u", (unsigned)(uint16_t)nw,
                 (unsigned)(uint16_t)nh);
        ab_st.ab_clue_text = clue;
        // Waits for a key before stopping.
        pc_getch();
        ab_exit(AB_GENERIC);
    }
    dst->w = (uint16_t)nw;
    dst->h = (uint16_t)nh;
    const uint8_t *sp = vgashap_pixels(src);
    uint8_t *dp = vgashap_pixels(dst);
    for (int i = 0; i < nh; i++)
        memcpy(dp + i * nw, sp + (t + i) * src->w + l, nw);
}

void vgashap_overlay(VGASHAP *dst, const VGASHAP *src, int16_t x, int16_t y, const uint8_t *table)
{
    const uint8_t *sp = vgashap_pixels(src);
    uint8_t *dp = vgashap_pixels(dst);
    for (int i = 0; i < src->h; i++) {
        // The cast makes a row above dst wrap to a large value, so one comparison drops both ends:
        // y = -2 gives 65534.
        uint16_t row = (uint16_t)(y + i);
        if (row >= dst->h)
            continue;
        for (int j = 0; j < src->w; j++) {
            uint8_t p = sp[i * src->w + j];
            uint16_t col = (uint16_t)(x + j);
            // Pixel 0 is transparent and is never passed through table.
            if (!p || col >= dst->w)
                continue;
            dp[row * dst->w + col] = table ? table[p] : p;
        }
    }
}

uint16_t vgashap_size(uint16_t w, uint16_t h)
{
    // Truncated to 16 bits: 100 by 20 gives 2004.
    return (uint16_t)(w * h + 4);
}
