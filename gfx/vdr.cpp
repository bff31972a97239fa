// vdr.cpp - the off-screen frame, its dirty tiles, the clipped blits and
// plain shapes on the drawing target.
#include "gfx/vdr.h"

#include "gfx/shape.h"
#include "platform/pc.h"
#include "services/ab.h"

#include <cstdlib>
#include <cstring>
#include <utility>

vdr_state vdr_st;

namespace {

// Marks the tiles of a rectangle already inside the frame.  Each call
// counts a write and stamps the rows with it, marking clean as well: the
// screen may then not show what the frame holds there.
void mark_tiles(int x0, int y0, int x1, int y1, uint8_t v)
{
    const int tx = x0 >> 4, n = (x1 >> 4) - tx + 1;
    const uint64_t now = ++vdr_st.vdr_writes;
    for (int ty = y0 >> 3; ty <= y1 >> 3; ty++) {
        memset(vdr_st.vdr_dirty + ty * VDR_TILES_X + tx, v, (size_t)n);
        vdr_st.vdr_stamp[ty] = now;
    }
}

// A write to every tile (a new frame or a new picture).
void stamp_all()
{
    const uint64_t now = ++vdr_st.vdr_writes;
    for (int ty = 0; ty < VDR_TILES_Y; ty++)
        vdr_st.vdr_stamp[ty] = now;
}

// Rows of pixels go sixteen at a time through the compiler's vector types
// (one SSE register on a PC): every frame draws tens of thousands of
// sprite pixels and copies tens of thousands of bytes in rows of 16 to 96,
// so a branch or a library call per pixel or per short row is most of the
// frame's time.
typedef uint8_t v16 __attribute__((vector_size(16)));
typedef uint8_t v8 __attribute__((vector_size(8)));

template <class V>
V load(const uint8_t *p)
{
    V v;
    memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
void store(uint8_t *p, V v)
{
    memcpy(p, &v, sizeof v);
}

// All ones where the shape's pixel is transparent (0), else 0.
template <class V>
V clear_mask(V s)
{
    return (V)(s == 0);
}
template <>
uint8_t clear_mask(uint8_t s)
{
    return s == 0 ? 0xFF : 0;
}

// A row of n bytes, in pieces of 16, 8, 4 or 1 bytes, the last piece
// overlapping the one before rather than leaving a tail.  Inline: the erase
// and the tile copy make a thousand such rows a frame.
[[gnu::always_inline]] inline void copy_row(uint8_t *d, const uint8_t *s, int n)
{
    if (n >= 16) {
        for (int i = 0; i < n - 16; i += 16)
            store(d + i, load<v16>(s + i));
        store(d + n - 16, load<v16>(s + n - 16));
    } else if (n >= 8) {
        store(d, load<uint64_t>(s));
        store(d + n - 8, load<uint64_t>(s + n - 8));
    } else if (n >= 4) {
        store(d, load<uint32_t>(s));
        store(d + n - 4, load<uint32_t>(s + n - 4));
    } else {
        for (int i = 0; i < n; i++)
            d[i] = s[i];
    }
}

// Bit k of the result set where byte k of w is not 0 (byte 0 the lowest,
// the first in memory).
uint32_t byte_bits(uint64_t w)
{
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full;
    // The top bit of each byte: set where the byte is not 0.
    const uint64_t top = (((w & LOW7) + LOW7) | w) & ~LOW7;
    // Gathers the eight top bits into the top byte.
    return (uint32_t)(((top >> 7) * 0x0102040810204080ull) >> 56);
}

// The dirty tiles of one row of the map, bit tx for tile tx.
uint32_t row_bits(const uint8_t *map)
{
    static_assert(VDR_TILES_X == 20, "a row of the map is 8 + 8 + 4 bytes");
    return byte_bits(load<uint64_t>(map)) | byte_bits(load<uint64_t>(map + 8)) << 8 |
           byte_bits(load<uint32_t>(map + 16)) << 16;
}

// A block of rows of n >= 16 bytes, the same columns in each: K whole
// pieces of 16 from the left, then the last 16 bytes (overlapping the piece
// before).  The pieces are counted once a block, not once a row: a loop
// whose length changes from one sprite to the next costs a mispredicted
// branch at the end of every row, more than the row's copy.
template <int K>
void copy_block_k(uint8_t *d, int dstep, const uint8_t *s, int sstep, int n, int rows)
{
    for (int r = 0; r < rows; r++, d += dstep, s += sstep) {
        for (int i = 0; i < K; i++)
            store(d + 16 * i, load<v16>(s + 16 * i));
        store(d + n - 16, load<v16>(s + n - 16));
    }
}

// Rows of n bytes from s (rows sstep apart) to d (dstep apart).
void copy_block(uint8_t *d, int dstep, const uint8_t *s, int sstep, int n, int rows)
{
    switch (n >= 16 ? (n - 1) / 16 : -1) {
    case 0: copy_block_k<0>(d, dstep, s, sstep, n, rows); break;
    case 1: copy_block_k<1>(d, dstep, s, sstep, n, rows); break;
    case 2: copy_block_k<2>(d, dstep, s, sstep, n, rows); break;
    case 3: copy_block_k<3>(d, dstep, s, sstep, n, rows); break;
    case 4: copy_block_k<4>(d, dstep, s, sstep, n, rows); break;
    case 5: copy_block_k<5>(d, dstep, s, sstep, n, rows); break;
    default:
        for (int r = 0; r < rows; r++, d += dstep, s += sstep)
            copy_row(d, s, n);
        break;
    }
}

// op (shape pixels, frame pixels, background pixels) over a row of n >= the
// vector's size, piece by piece; the last piece overlaps the one before.
// The ops change a pixel only to a value that does not depend on the
// pixel's earlier value, so the overlap gives the same pixels; the last
// piece is read before anything is written, as a read of bytes just written
// at another alignment would stall the processor until the write is done.
template <class V, class Op>
void pieces(uint8_t *d, const uint8_t *s, const uint8_t *bg, int n, Op op)
{
    constexpr int k = sizeof(V);
    const int last = n - k;
    V tail = op(load<V>(s + last), load<V>(d + last), bg ? load<V>(bg + last) : V{});
    for (int i = 0; i < last; i += k)
        store(d + i, op(load<V>(s + i), load<V>(d + i), bg ? load<V>(bg + i) : V{}));
    store(d + last, tail);
}

// op over a row of any length; bg may be null when op does not read it.
template <class Op>
void masked_row(uint8_t *d, const uint8_t *s, const uint8_t *bg, int n, Op op)
{
    if (n >= 16) {
        pieces<v16>(d, s, bg, n, op);
    } else if (n >= 8) {
        pieces<v8>(d, s, bg, n, op);
    } else {
        for (int i = 0; i < n; i++)
            d[i] = op(s[i], d[i], bg ? bg[i] : (uint8_t)0);
    }
}

// The masked ops, for vectors and single pixels alike.
struct op_draw { // the shape's pixels where they are not 0
    template <class V>
    V operator()(V s, V d, V) const
    {
        return (V)((d & clear_mask(s)) | s);
    }
};
struct op_color { // colour c where the shape's pixels are not 0
    uint8_t c;
    template <class V>
    V operator()(V s, V d, V) const
    {
        V m = clear_mask(s);
        return (V)((d & m) | (V)(c & ~m));
    }
};
struct op_restore { // the background where the shape's pixels are not 0
    template <class V>
    V operator()(V s, V d, V bg) const
    {
        V m = clear_mask(s);
        return (V)((d & m) | (bg & (V)~m));
    }
};

// The shape's non-zero pixels over a block of rows of n >= 16 bytes, as
// copy_block_k goes (and for the same reason); the last piece is read
// before anything of the row is written, as in pieces.
template <int K>
void draw_block_k(uint8_t *d, const uint8_t *s, int sstep, int n, int rows)
{
    const op_draw op;
    for (int r = 0; r < rows; r++, d += VGA_W, s += sstep) {
        const v16 tail = op(load<v16>(s + n - 16), load<v16>(d + n - 16), v16{});
        for (int i = 0; i < K; i++)
            store(d + 16 * i, op(load<v16>(s + 16 * i), load<v16>(d + 16 * i), v16{}));
        store(d + n - 16, tail);
    }
}

// The shape's non-zero pixels over rows of n bytes of the frame, from
// shape rows sstep apart.
void draw_block(uint8_t *d, const uint8_t *s, int sstep, int n, int rows)
{
    switch (n >= 16 ? (n - 1) / 16 : -1) {
    case 0: draw_block_k<0>(d, s, sstep, n, rows); break;
    case 1: draw_block_k<1>(d, s, sstep, n, rows); break;
    case 2: draw_block_k<2>(d, s, sstep, n, rows); break;
    case 3: draw_block_k<3>(d, s, sstep, n, rows); break;
    case 4: draw_block_k<4>(d, s, sstep, n, rows); break;
    case 5: draw_block_k<5>(d, s, sstep, n, rows); break;
    default:
        for (int r = 0; r < rows; r++, d += VGA_W, s += sstep)
            masked_row(d, s, nullptr, n, op_draw{});
        break;
    }
}

enum blit_op { B_DRAW, B_HITS, B_PUT, B_PUT_ROWS, B_COLOR, B_ERASE_MASK, B_ERASE };

// The one clipped blit under every shape variant; one copy of it for each,
// so that the op is settled when it is compiled.
template <blit_op op>
void blit(int x, int y, const SHAPE *s, uint8_t color)
{
    vdr_init();
    if (!s)
        return;
    const int w = s->w, h = s->h;
    if (w == 0 || h == 0)
        return;
    int x0 = x - s->hx, y0 = y - s->hy;
    int x1 = x0 + w - 1, y1 = y0 + h - 1;
    const RECT &c = vdr_st.vdr_clip;
    if (x0 > c.right || y0 > c.bottom || x1 < c.left || y1 < c.top)
        return;
    const uint8_t *src = shape_pixels(s);
    if (x0 < c.left) {
        src += c.left - x0;
        x0 = c.left;
    }
    if (y0 < c.top) {
        src += (c.top - y0) * w;
        y0 = c.top;
    }
    if (x1 > c.right)
        x1 = c.right;
    if (y1 > c.bottom)
        y1 = c.bottom;
    mark_tiles(x0, y0, x1, y1, 1);

    const int n = x1 - x0 + 1;
    const int first = y0 * VGA_W + x0;
    uint8_t *d = vdr_st.vdr_frame + first;
    const uint8_t *bg = vdr_st.vdr_background ? vdr_st.vdr_background + first : nullptr;
    const uint8_t bgcolor = (uint8_t)vdr_st.vdr_bgcolor;
    switch (op) {
    case B_DRAW: draw_block(d, src, w, n, y1 - y0 + 1); break;
    case B_HITS:
        for (int row = y0; row <= y1; row++, src += w, d += VGA_W)
            for (int i = 0; i < n; i++)
                if (src[i]) {
                    if (d[i])
                        vdr_st.vdr_hits++;
                    d[i] = src[i];
                }
        break;
    case B_PUT:
    case B_PUT_ROWS: copy_block(d, VGA_W, src, w, n, y1 - y0 + 1); break;
    case B_COLOR:
        for (int row = y0; row <= y1; row++, src += w, d += VGA_W)
            masked_row(d, src, nullptr, n, op_color{color});
        break;
    case B_ERASE_MASK:
        for (int row = y0; row <= y1; row++, src += w, d += VGA_W)
            if (bg) {
                masked_row(d, src, bg, n, op_restore{});
                bg += VGA_W;
            } else {
                masked_row(d, src, nullptr, n, op_color{bgcolor});
            }
        break;
    case B_ERASE:
        if (bg)
            copy_block(d, VGA_W, bg, VGA_W, n, y1 - y0 + 1);
        else
            for (int row = y0; row <= y1; row++, d += VGA_W)
                memset(d, bgcolor, (size_t)n);
        break;
    }
}

int clampi(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

void mark_rect(int left, int top, int right, int bottom, uint8_t v)
{
    if (!vdr_st.vdr_dirty)
        return;
    if (left < 0)
        left = 0;
    if (right >= VGA_W)
        right = VGA_W - 1;
    if (top < 0)
        top = 0;
    if (bottom >= VGA_H)
        bottom = VGA_H - 1;
    // A rectangle wholly off one side clamps to an inverted one: nothing.
    if (left > right || top > bottom)
        return;
    mark_tiles(left, top, right, bottom, v);
}

} // namespace

void vdr_init()
{
    if (vdr_st.ready)
        return;
    vdr_st.ready = 1;
    if (!vdr_st.vdr_target.pix)
        vdr_st.vdr_target.pix = pc_vram();
    vdr_st.vdr_frame = (uint8_t *)pc_malloc(VGA_BYTES);
    vdr_st.vdr_dirty = (uint8_t *)pc_malloc(VDR_TILES);
    if (!vdr_st.vdr_frame || !vdr_st.vdr_dirty) {
        ab_clue("vdr");
        ab_exit(AB_NOMEM);
    }
    vdr_clear(0);
    vdr_clip_reset();
}

void vdr_done()
{
    if (!vdr_st.ready)
        return;
    // The target must not be left pointing into the freed frame.
    if (vdr_st.vdr_target.pix == vdr_st.vdr_frame)
        vdr_to_screen();
    pc_free(vdr_st.vdr_frame);
    pc_free(vdr_st.vdr_dirty);
    pc_free(vdr_st.vdr_background);
    vdr_st.vdr_frame = vdr_st.vdr_dirty = vdr_st.vdr_background = nullptr;
    vdr_st.ready = 0;
}

void vdr_show(uint16_t flag)
{
    vdr_init();
    uint8_t *vga = pc_vram();
    vdr_st.vdr_shown = 0;
    // Consecutive rows of tiles that are dirty from edge to edge go as one
    // copy of the whole block; in the others each run of dirty tiles side by
    // side goes as one copy a pixel row.  The runs come from a bit map of
    // the row (one bit a tile): a frame has a few hundred runs, and a test
    // of each tile on its own cost more than copying them.
    constexpr uint32_t ALL = (1u << VDR_TILES_X) - 1;
    int block = -1; // first row of the block of full rows under way, -1 none
    for (int ty = 0; ty <= VDR_TILES_Y; ty++) {
        const uint32_t bits = ty < VDR_TILES_Y ? row_bits(vdr_st.vdr_dirty + ty * VDR_TILES_X) : 0;
        if (bits == ALL) {
            if (block < 0)
                block = ty;
            continue;
        }
        if (block >= 0) {
            const int off = block * VDR_TILE_H * VGA_W;
            memcpy(vga + off, vdr_st.vdr_frame + off, (size_t)(ty - block) * VDR_TILE_H * VGA_W);
            vdr_st.vdr_shown = (uint16_t)(vdr_st.vdr_shown + (ty - block) * VDR_TILES_X);
            block = -1;
        }
        for (uint32_t left = bits; left;) {
            const int tx = __builtin_ctz(left);
            const int n = __builtin_ctz(~(left >> tx)); // tiles in the run
            left &= ~(((1u << n) - 1) << tx);
            vdr_st.vdr_shown = (uint16_t)(vdr_st.vdr_shown + n);
            const int off = ty * VDR_TILE_H * VGA_W + tx * VDR_TILE_W;
            copy_block(vga + off, VGA_W, vdr_st.vdr_frame + off, VGA_W, n * VDR_TILE_W, VDR_TILE_H);
        }
    }
    if (flag)
        memset(vdr_st.vdr_dirty, 0, VDR_TILES);
}

void vdr_clear(uint16_t color)
{
    vdr_init();
    vdr_st.vdr_bgcolor = color;
    vdr_dirty_all();
    if (color == 0 && vdr_st.vdr_background)
        memcpy(vdr_st.vdr_frame, vdr_st.vdr_background, VGA_BYTES);
    else
        memset(vdr_st.vdr_frame, color & 0xFF, VGA_BYTES);
}

void vdr_drawshape(int16_t x, int16_t y, const SHAPE *s)
{
    blit<B_DRAW>(x, y, s, 0);
}
void vdr_drawshape_hits(int16_t x, int16_t y, const SHAPE *s)
{
    blit<B_HITS>(x, y, s, 0);
}
void vdr_putshape(int16_t x, int16_t y, const SHAPE *s)
{
    blit<B_PUT>(x, y, s, 0);
}
void vdr_putshape_rows(int16_t x, int16_t y, const SHAPE *s)
{
    blit<B_PUT_ROWS>(x, y, s, 0);
}
void vdr_drawshape_color(int16_t x, int16_t y, const SHAPE *s, uint16_t color)
{
    blit<B_COLOR>(x, y, s, (uint8_t)color);
}
void vdr_erase_mask(int16_t x, int16_t y, const SHAPE *s)
{
    blit<B_ERASE_MASK>(x, y, s, 0);
}
void vdr_erase_shape(int16_t x, int16_t y, const SHAPE *s)
{
    blit<B_ERASE>(x, y, s, 0);
}

void vdr_erase_rect(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    vdr_init();
    const RECT &c = vdr_st.vdr_clip;
    if (left > c.right || top > c.bottom || right < c.left || bottom < c.top)
        return;
    int x0 = left < c.left ? c.left : left;
    int y0 = top < c.top ? c.top : top;
    int x1 = right > c.right ? c.right : right;
    int y1 = bottom > c.bottom ? c.bottom : bottom;
    if (x0 > x1 || y0 > y1)
        return;
    mark_tiles(x0, y0, x1, y1, 1);
    for (int row = y0; row <= y1; row++) {
        int off = row * VGA_W + x0;
        if (vdr_st.vdr_background)
            copy_row(vdr_st.vdr_frame + off, vdr_st.vdr_background + off, x1 - x0 + 1);
        else
            memset(vdr_st.vdr_frame + off, vdr_st.vdr_bgcolor & 0xFF, x1 - x0 + 1);
    }
}

void vdr_restore_rows(int16_t top, int16_t bottom)
{
    const int y0 = clampi(top, 0, VGA_H - 1), y1 = clampi(bottom, 0, VGA_H - 1);
    if (!vdr_st.vdr_frame || !vdr_st.vdr_background || top > bottom)
        return;
    memcpy(vdr_st.vdr_frame + y0 * VGA_W, vdr_st.vdr_background + y0 * VGA_W, (size_t)(y1 - y0 + 1) * VGA_W);
    const uint64_t now = ++vdr_st.vdr_writes;
    for (int ty = y0 >> 3; ty <= y1 >> 3; ty++)
        vdr_st.vdr_stamp[ty] = now;
}

void vdr_erase_rectp(const RECT *r)
{
    if (r)
        vdr_erase_rect(r->left, r->top, r->right, r->bottom);
}

void vdr_moveshape(int16_t nx, int16_t ny, const SHAPE *ns, int16_t ox, int16_t oy, const SHAPE *os)
{
    if (os)
        vdr_erase_mask(ox, oy, os);
    if (ns)
        vdr_drawshape(nx, ny, ns);
}

void vdr_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t color)
{
    vdr_init();
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= VGA_W && x2 >= VGA_W) || (y1 >= VGA_H && y2 >= VGA_H))
        return;
    {
        int ta = clampi(x1 >> 4, 0, VDR_TILES_X - 1), tb = clampi(x2 >> 4, 0, VDR_TILES_X - 1);
        int ra = clampi(y1 >> 3, 0, VDR_TILES_Y - 1), rb = clampi(y2 >> 3, 0, VDR_TILES_Y - 1);
        if (ta > tb)
            std::swap(ta, tb);
        if (ra > rb)
            std::swap(ra, rb);
        const uint64_t now = ++vdr_st.vdr_writes;
        for (int ty = ra; ty <= rb; ty++)
            for (int tx = ta; tx <= tb; tx++) {
                vdr_st.vdr_dirty[ty * VDR_TILES_X + tx] = 1;
                vdr_st.vdr_stamp[ty] = now;
            }
    }
    int dx = x2 - x1, dy = y2 - y1;
    int ddx = std::abs(dx) * 2, ddy = std::abs(dy) * 2;
    int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    int x = x1, y = y1;
    const uint8_t col = color & 0xFF;
    auto plot = [&]() {
        const RECT &c = vdr_st.vdr_clip;
        if (x < c.left || x > c.right || y < c.top || y > c.bottom)
            return;
        vdr_st.vdr_dirty[(y >> 3) * VDR_TILES_X + (x >> 4)] = 1;
        int off = y * VGA_W + x;
        vdr_st.vdr_frame[off] = (col == 0 && vdr_st.vdr_background) ? vdr_st.vdr_background[off] : col;
    };
    if (ddx > ddy) {
        int e = ddy - (ddx >> 1);
        for (;;) {
            plot();
            if (x == x2)
                break;
            if (e >= 0) {
                y += sy;
                e -= ddx;
            }
            x += sx;
            e += ddy;
        }
    } else {
        int e = ddx - (ddy >> 1);
        for (;;) {
            plot();
            if (y == y2)
                break;
            if (e >= 0) {
                x += sx;
                e -= ddy;
            }
            y += sy;
            e += ddx;
        }
    }
}

void vdr_clip_reset()
{
    vdr_st.vdr_clip = RECT{0, 0, VGA_W - 1, VGA_H - 1};
}

void vdr_clip_set(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    vdr_init();
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (right >= VGA_W)
        right = VGA_W - 1;
    if (bottom >= VGA_H)
        bottom = VGA_H - 1;
    if (right >= left && bottom >= top)
        vdr_st.vdr_clip = RECT{left, top, right, bottom};
}

void vdr_background_new()
{
    vdr_init();
    pc_free(vdr_st.vdr_background);
    vdr_st.vdr_background = (uint8_t *)pc_malloc(VGA_BYTES);
    if (!vdr_st.vdr_background) {
        ab_clue("vdr_st.vdr_background");
        ab_exit(AB_NOMEM);
    }
    memset(vdr_st.vdr_background, vdr_st.vdr_bgcolor & 0xFF, VGA_BYTES);
    vdr_dirty_all();
}

void vdr_background_free()
{
    vdr_init();
    pc_free(vdr_st.vdr_background);
    vdr_st.vdr_background = nullptr;
}

void vdr_background_grab()
{
    if (vdr_st.vdr_frame && vdr_st.vdr_background)
        memcpy(vdr_st.vdr_background, vdr_st.vdr_frame, VGA_BYTES);
    stamp_all(); // what erases restore has changed
}

void vdr_background_fill(uint16_t color)
{
    if (vdr_st.vdr_background)
        memset(vdr_st.vdr_background, color & 0xFF, VGA_BYTES);
    stamp_all();
}

void vdr_dirty_rect(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    mark_rect(left, top, right, bottom, 1);
}

void vdr_clean_rect(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    mark_rect(left, top, right, bottom, 0);
}

void vdr_dirty_all()
{
    vdr_init();
    memset(vdr_st.vdr_dirty, 1, VDR_TILES);
    stamp_all();
}

bool vdr_untouched_since(int16_t top, int16_t bottom, uint64_t since)
{
    for (int ty = clampi(top, 0, VGA_H - 1) >> 3; ty <= clampi(bottom, 0, VGA_H - 1) >> 3; ty++)
        if (vdr_st.vdr_stamp[ty] > since)
            return false;
    return true;
}

int16_t vdr_getpixel(int16_t x, int16_t y)
{
    vdr_init();
    const RECT &c = vdr_st.vdr_clip;
    if (x < c.left || x > c.right || y < c.top || y > c.bottom)
        return 0;
    return (int8_t)vdr_st.vdr_frame[y * VGA_W + x];
}

void vdr_to_buffer()
{
    vdr_st.vdr_target.pix = vdr_st.vdr_frame;
}

void vdr_to_screen()
{
    vdr_st.vdr_target.pix = pc_vram();
}

int16_t rect_contains(const RECT *r, int16_t x, int16_t y)
{
    return r->left <= x && x <= r->right && r->top <= y && y <= r->bottom;
}

int16_t pt_near(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dx, int16_t dy)
{
    int16_t ex = (int16_t)(uint16_t)(x1 - x2), ey = (int16_t)(uint16_t)(y1 - y2);
    int ax = ex < 0 ? -ex : ex, ay = ey < 0 ? -ey : ey;
    return ax <= dx && ay <= dy;
}

int16_t rect_overlap(const RECT *a, const RECT *b)
{
    int l = a->left > b->left ? a->left : b->left;
    int r = a->right < b->right ? a->right : b->right;
    int t = a->top > b->top ? a->top : b->top;
    int bt = a->bottom < b->bottom ? a->bottom : b->bottom;
    return l < r && t < bt;
}

enum plain_op { P_PUT, P_MASKED, P_PUNCH };

namespace {

// Plain shapes go straight to the target with no clip rectangle; pixels
// past the target's edges are dropped rather than written past it.
void plain(int x, int y, const VGASHAP *v, plain_op op)
{
    uint8_t *t = vdr_st.vdr_target.pix;
    if (!v || !t)
        return;
    const int tw = vdr_st.vdr_target.width, th = vdr_st.vdr_target.height;
    const int w = v->w, h = v->h;
    const uint8_t *sp = vgashap_pixels(v);
    int j0 = x < 0 ? -x : 0, j1 = x + w > tw ? tw - x : w;
    int i0 = y < 0 ? -y : 0, i1 = y + h > th ? th - y : h;
    for (int i = i0; i < i1; i++) {
        const uint8_t *s = sp + i * w;
        uint8_t *d = t + (y + i) * tw + x;
        for (int j = j0; j < j1; j++) {
            switch (op) {
            case P_PUT: d[j] = s[j]; break;
            case P_MASKED:
                if (s[j])
                    d[j] = s[j];
                break;
            case P_PUNCH:
                if (s[j])
                    d[j] = 0;
                break;
            }
        }
    }
}

} // namespace

void vgashap_put(int16_t x, int16_t y, const VGASHAP *v)
{
    plain(x, y, v, P_PUT);
}
void vgashap_put_fast(int16_t x, int16_t y, const VGASHAP *v)
{
    plain(x, y, v, P_PUT);
}
void vgashap_put_masked(int16_t x, int16_t y, const VGASHAP *v)
{
    plain(x, y, v, P_MASKED);
}
void vgashap_punch(int16_t x, int16_t y, const VGASHAP *v)
{
    plain(x, y, v, P_PUNCH);
}

void vgashap_get(int16_t x, int16_t y, int16_t w, int16_t h, VGASHAP *dst)
{
    dst->w = (uint16_t)w;
    dst->h = (uint16_t)h;
    uint8_t *dp = vgashap_pixels(dst);
    const uint8_t *t = vdr_st.vdr_target.pix;
    const int tw = vdr_st.vdr_target.width, th = vdr_st.vdr_target.height;
    for (int i = 0; i < h; i++)
        for (int j = 0; j < w; j++) {
            int tx = x + j, ty = y + i;
            bool in = t && tx >= 0 && tx < tw && ty >= 0 && ty < th;
            dp[i * w + j] = in ? t[ty * tw + tx] : 0;
        }
}
