// vdr.h - the off-screen frame, the background picture, the dirty tiles and
// the clipped blits.
//
// A frame of the game is composed in vdr_frame; areas that objects leave are
// restored from vdr_background (or filled with vdr_bgcolor when there is no
// picture).  Every blit marks the 16 x 8 tiles it covers in vdr_dirty, and
// vdr_show copies only those tiles to video memory, so a frame in which a few
// sprites move costs a few dozen 128-byte copies instead of 64000 bytes.
//
// Whoever writes pixels of vdr_frame or vdr_background directly (the picture
// reader, the text printer into the frame) marks them with vdr_dirty_rect or
// vdr_dirty_all.  Unless noted, every call sets the module up on first use.
#pragma once
#include "platform/pc.h"

#include <cstdint>

struct SHAPE;
struct VGASHAP;

// A rectangle; all four bounds are inclusive.
struct RECT {
    int16_t left, top, right, bottom;
};

constexpr int VDR_SIZE = VGA_W * VGA_H; // 64000
constexpr int VDR_TILE_W = 16;
constexpr int VDR_TILE_H = 8;
constexpr int VDR_TILES_X = VGA_W / VDR_TILE_W;      // 20
constexpr int VDR_TILES_Y = VGA_H / VDR_TILE_H;      // 25
constexpr int VDR_TILES = VDR_TILES_X * VDR_TILES_Y; // 500

// Where the text printer, the plain-shape routines and the mouse pointer
// write: the frame or video memory.  Only pix ever changes.
struct vdr_surface {
    uint8_t *pix;    // first byte of a 320 x 200 byte screen
    uint16_t width;  // 320
    uint16_t height; // 200
};

// The module's state, one instance for the program: the frame, its tiles,
// the picture behind it and the drawing target, read and written directly
// by the code that composes frames, the text printer, the mouse pointer,
// the tools and the tests.  The null pointers and the zero flag of a
// program that has drawn nothing are what vdr_init looks for.
struct vdr_state {
    uint8_t *vdr_frame = nullptr;      // 64000 bytes, the frame being composed
    uint16_t vdr_shown = 0;            // tiles the last vdr_show copied (the frame benchmark reads it)
    uint8_t *vdr_dirty = nullptr;      // 500 bytes, tile ty * 20 + tx; non-zero = copy at next vdr_show
    uint8_t *vdr_background = nullptr; // 64000 bytes or null: what erases restore
    uint16_t vdr_bgcolor = 0;          // erase colour when there is no picture (low byte)
    RECT vdr_clip = {};                // clip rectangle of blits, erases and lines
    uint16_t vdr_hits = 0;             // overlaps counted by vdr_drawshape_hits
    // The screen until someone says otherwise; its memory exists once the
    // machine has started, so vdr_init points it there.
    vdr_surface vdr_target = {nullptr, VGA_W, VGA_H};
    uint8_t ready = 0; // vdr_init has run (and vdr_done has not)
    // When the pixels of each row of tiles may last have changed: every
    // call that marks tiles (and every change of the picture) counts one
    // write and stamps the rows it covers with the count.  Code that leaves
    // what it drew last time in place when nothing has written over it
    // since asks vdr_untouched_since.
    uint64_t vdr_writes = 0;              // writes counted so far (never wraps)
    uint64_t vdr_stamp[VDR_TILES_Y] = {}; // the count of the last write in each row of tiles
};
// The drawing state of the program (every vdr_ function works on it).
extern vdr_state vdr;

// Set-up: main at start-up, right after mode 13h; lazily by every drawing call.
void vdr_init();
void vdr_done();

// End of a frame: copies the dirty tiles to video memory; flag != 0 clears the map.
void vdr_show(uint16_t flag);
// Fills the frame from the background picture (colour 0 with a picture)
// or with the colour, which later erases use without a picture.
void vdr_clear(uint16_t color);

// Blits of hot-spot shapes into the frame, clipped to vdr_clip, marking tiles.
void vdr_drawshape(int16_t x, int16_t y, const SHAPE *s);                       // transparent
void vdr_drawshape_hits(int16_t x, int16_t y, const SHAPE *s);                  // transparent, counts overlaps
void vdr_putshape(int16_t x, int16_t y, const SHAPE *s);                        // opaque
void vdr_putshape_rows(int16_t x, int16_t y, const SHAPE *s);                   // opaque, row copies
void vdr_drawshape_color(int16_t x, int16_t y, const SHAPE *s, uint16_t color); // silhouette
void vdr_erase_mask(int16_t x, int16_t y, const SHAPE *s);                      // background under non-zero pixels
void vdr_erase_shape(int16_t x, int16_t y, const SHAPE *s);                     // background over the rectangle
void vdr_erase_rect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void vdr_erase_rectp(const RECT *r);
// The picture back over whole pixel rows top..bottom, their tiles left
// unmarked (for the head-up strip, whose drawing marks what it changes);
// nothing without a picture (no lazy set-up).  Counts as a write of those
// rows.
void vdr_restore_rows(int16_t top, int16_t bottom);
// Erases the old image (if any) with its mask, then draws the new one (if any).
void vdr_moveshape(int16_t nx, int16_t ny, const SHAPE *ns, int16_t ox, int16_t oy, const SHAPE *os);
// A line of pixels; colour 0 with a background picture restores the picture.
void vdr_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t color);

void vdr_clip_reset();
// Clamped to the frame; an empty result leaves the clip as it was.
void vdr_clip_set(int16_t left, int16_t top, int16_t right, int16_t bottom);

// The background picture: a screen that loads a picture makes a new one.
void vdr_background_new();
void vdr_background_free();
void vdr_background_grab();               // frame -> picture (no lazy set-up)
void vdr_background_fill(uint16_t color); // no lazy set-up, marks nothing

// Tile marking, clamped to the frame; the clip plays no part (no lazy set-up).
void vdr_dirty_rect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void vdr_clean_rect(int16_t left, int16_t top, int16_t right, int16_t bottom);
void vdr_dirty_all();

// True when no row of tiles that pixel rows top..bottom (clamped to the
// frame) touch has been written since the count `since` (a vdr.vdr_writes
// read earlier): their pixels in the frame are what they were then, and
// unless a full redraw cleared the dirty map since, the screen shows them.
// Whoever writes pixels of the frame without marking them must not rely
// on it.
bool vdr_untouched_since(int16_t top, int16_t bottom, uint64_t since);

// The frame's pixel, sign-extended; 0 outside vdr_clip.
int16_t vdr_getpixel(int16_t x, int16_t y);

void vdr_to_buffer(); // target = the frame (call after vdr_init)
void vdr_to_screen(); // target = video memory

// Collision tests of the game.
int16_t rect_contains(const RECT *r, int16_t x, int16_t y);
int16_t pt_near(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t dx, int16_t dy);
int16_t rect_overlap(const RECT *a, const RECT *b); // strict: shared edges do not overlap

// Plain shapes and the drawing target vdr_target (rows of 320 bytes).
// Pixels that would fall outside the target are dropped.
void vgashap_put(int16_t x, int16_t y, const VGASHAP *v);        // opaque
void vgashap_put_fast(int16_t x, int16_t y, const VGASHAP *v);   // opaque, v must not be null
void vgashap_put_masked(int16_t x, int16_t y, const VGASHAP *v); // non-zero pixels only
void vgashap_punch(int16_t x, int16_t y, const VGASHAP *v);      // zero where v is non-zero
// Reads the w x h rectangle at (x, y) into dst (room for w * h + 4 bytes);
// places outside the target read 0.
void vgashap_get(int16_t x, int16_t y, int16_t w, int16_t h, VGASHAP *dst);
