// shape.h - bitmaps in memory: hot-spot shapes, plain shapes, art lists.
//
// A SHAPE is one heap block of 8 + W * H bytes: hot spot x and y (signed
// 16-bit), width and height (16-bit), then the pixels row by row, one
// palette index a byte, 0 transparent.  Its last 4 + W * H bytes are a
// VGASHAP (width, height, pixels), so a plain-shape routine works on a SHAPE
// through shape_plain().  The archive loaders write these blocks as bytes,
// little-endian, exactly as they lie in the files; the structs below only
// name the header fields of that layout.  Drawing shapes is vdr.h's.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

struct SHAPE {
    int16_t hx; // hot spot column: a drawing position refers to it
    int16_t hy; // hot spot row
    uint16_t w; // pixels a row
    uint16_t h; // rows
    // w * h pixel bytes follow
};

struct VGASHAP {
    uint16_t w; // pixels a row
    uint16_t h; // rows
    // w * h pixel bytes follow
};

static_assert(sizeof(SHAPE) == 8 && offsetof(SHAPE, w) == 4, "SHAPE header is 8 bytes");
static_assert(sizeof(VGASHAP) == 4, "VGASHAP header is 4 bytes");
static_assert(std::endian::native == std::endian::little, "the shape blocks are little-endian");

inline uint8_t *shape_pixels(SHAPE *s)
{
    return reinterpret_cast<uint8_t *>(s) + 8;
}
inline const uint8_t *shape_pixels(const SHAPE *s)
{
    return reinterpret_cast<const uint8_t *>(s) + 8;
}
inline uint8_t *vgashap_pixels(VGASHAP *v)
{
    return reinterpret_cast<uint8_t *>(v) + 4;
}
inline const uint8_t *vgashap_pixels(const VGASHAP *v)
{
    return reinterpret_cast<const uint8_t *>(v) + 4;
}
// The plain shape inside a SHAPE (4 bytes past its start).
inline VGASHAP *shape_plain(SHAPE *s)
{
    return reinterpret_cast<VGASHAP *>(reinterpret_cast<uint8_t *>(s) + 4);
}
inline const VGASHAP *shape_plain(const SHAPE *s)
{
    return reinterpret_cast<const VGASHAP *>(reinterpret_cast<const uint8_t *>(s) + 4);
}

// A set of numbered sprites; filled by the art-list loader, which owns the
// shapes in its table.
struct artlist {
    uint8_t loaded;      // non-zero once loaded
    uint8_t has_hotspot; // the shapes carry hot spots
    uint16_t count;      // slots in shapes
    SHAPE **shapes;      // count pointers, null for a number without a shape
};

// Every sprite the game draws: shape n, or shape 0 when n has none.
// Inline: a frame fetches a hundred sprites.
inline SHAPE *artlist_shape(const artlist *list, int16_t n)
{
    if (!list || !list->shapes || list->count == 0)
        return nullptr;
    if (n >= 0 && n < list->count && list->shapes[n])
        return list->shapes[n];
    return list->shapes[0];
}
void artlist_free(artlist *list);

// Hot spots and trimming, used by the art-list loader after loading.
void shape_hotspot_center(SHAPE *s);
void shape_hotspot_set(SHAPE *s, int16_t x, int16_t y);
// Cuts the borders made only of key; shrink != 0 gives the spare bytes back
// (the block may move: use the result).  Drawn at the same place, every
// other pixel stays where it was.
SHAPE *shape_autotrim(SHAPE *s, uint8_t key, int16_t shrink);

// Recolouring through a 256-byte table (entry p replaces pixel p).
void shape_recolor(SHAPE *s, const uint8_t *table);
void vgashap_recolor(VGASHAP *v, const uint8_t *table);
void colormap_identity(uint8_t *table);

// New blocks, owned by the caller.
VGASHAP *vgashap_duplicate(const VGASHAP *v); // zero-filled, same size
VGASHAP *vgashap_copy(const VGASHAP *v);
// Copies src less the margins into dst (room for W' * H' + 4 bytes).
void vgashap_trim(const VGASHAP *src, VGASHAP *dst, int16_t left, int16_t top, int16_t right, int16_t bottom);
// Draws src into dst at (x, y), transparent, through table when not null.
void vgashap_overlay(VGASHAP *dst, const VGASHAP *src, int16_t x, int16_t y, const uint8_t *table);

uint16_t vgashap_size(uint16_t w, uint16_t h); // w * h + 4
