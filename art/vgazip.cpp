// vgazip.cpp - screen snapshots.
//
// Kind 1, in memory: one block of kind, x, y, w, h (16-bit), the 768-byte
// palette, then the pixels.  Kind 2, in a file: the block holds the kind and
// the temporary file's name; the file holds x, y, w, h, the palette and the
// pixels.  The temporary file is created by the platform under a name it
// picks and creates in one step, so no other process can slip in between.
#include "art/vgazip.h"

#include "gfx/pal.h"
#include "platform/pc.h"
#include "services/ab.h"
#include "services/dbg.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int MEM_HEAD = 777;   // kind, x, y, w, h, palette
constexpr size_t SPARE = 32000; // memory that must stay free after a snapshot
// The DOS block had 49 bytes of name; a host path needs more.
constexpr size_t NAME_MAX = 259;

enum { KIND_MEM = 1, KIND_FILE = 2 };

struct vgazip_state {
    uint8_t save_palette; // snapshots carry the palette (always on)
};

vgazip_state Z = {1};

void put16(uint8_t *p, int16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)((uint16_t)v >> 8);
}

int16_t get16(const uint8_t *p)
{
    return (int16_t)(uint16_t)(p[0] | p[1] << 8);
}

bool on_screen(int x, int y, int w, int h)
{
    return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= VGA_W && y + h <= VGA_H;
}

} // namespace

uint8_t *vgazip_fast(int16_t x, int16_t y, int16_t w, int16_t h)
{
    if (!on_screen(x, y, w, h))
        return nullptr;
    const uint8_t *vram = pc_vram();
    size_t npix = (size_t)w * h;
    uint8_t *b = (uint8_t *)pc_malloc(npix + MEM_HEAD);
    if (b) {
        void *spare = pc_malloc(SPARE);
        if (spare) {
            pc_free(spare);
        } else {
            pc_free(b);
            b = nullptr;
        }
    }
    if (b) {
        b[0] = KIND_MEM;
        put16(b + 1, x);
        put16(b + 3, y);
        put16(b + 5, w);
        put16(b + 7, h);
        if (Z.save_palette)
            pal_get_range(b + 9, 256, 0);
        uint8_t *p = b + MEM_HEAD;
        for (int r = 0; r < h; r++, p += w)
            memcpy(p, vram + (y + r) * VGA_W + x, (size_t)w);
        return b;
    }

    b = (uint8_t *)pc_malloc(1 + NAME_MAX);
    if (!b) {
        ab_clue("vgazip_fast(): farmalloc");
        ab_exit(AB_NOMEM);
    }
    b[0] = KIND_FILE;
    FILE *f = pc_tmpfile((char *)b + 1, NAME_MAX);
    if (!f) {
        pc_free(b);
        return nullptr;
    }
    dbg_printf("vgazip_fast(): no memory, the snapshot goes to %s\n", (char *)b + 1);
    uint8_t head[8];
    put16(head, x);
    put16(head + 2, y);
    put16(head + 4, w);
    put16(head + 6, h);
    fwrite(head, 1, sizeof head, f);
    if (Z.save_palette) {
        uint8_t pal[DAC_BYTES];
        pal_get_range(pal, 256, 0);
        fwrite(pal, 1, sizeof pal, f);
    }
    for (int r = 0; r < h; r++)
        fwrite(vram + (y + r) * VGA_W + x, 1, (size_t)w, f);
    // A snapshot that did not reach the disk is no snapshot.
    bool ok = !ferror(f);
    ok = (fclose(f) == 0) && ok;
    if (!ok) {
        pc_remove((char *)b + 1);
        pc_free(b);
        return nullptr;
    }
    return b;
}

void vgazip_restore(uint8_t *b)
{
    if (!b || (b[0] != KIND_MEM && b[0] != KIND_FILE))
        return;
    uint8_t *vram = pc_vram();
    if (b[0] == KIND_MEM) {
        int x = get16(b + 1), y = get16(b + 3), w = get16(b + 5), h = get16(b + 7);
        if (Z.save_palette)
            pal_set_range(b + 9, 256, 0);
        const uint8_t *p = b + MEM_HEAD;
        for (int r = 0; r < h; r++, p += w)
            memcpy(vram + (y + r) * VGA_W + x, p, (size_t)w);
    } else {
        const char *name = (const char *)b + 1;
        FILE *f = pc_fopen(name, "rb");
        if (f) {
            uint8_t head[8], pal[DAC_BYTES];
            bool ok = fread(head, 1, sizeof head, f) == sizeof head;
            int x = get16(head), y = get16(head + 2), w = get16(head + 4), h = get16(head + 6);
            // The file could have been changed behind our back: only a
            // rectangle on the screen goes back, and only what was read.
            ok = ok && on_screen(x, y, w, h);
            if (ok && Z.save_palette && fread(pal, 1, sizeof pal, f) == sizeof pal)
                pal_set_range(pal, 256, 0);
            for (int r = 0; ok && r < h; r++)
                ok = fread(vram + (y + r) * VGA_W + x, 1, (size_t)w, f) == (size_t)w;
            fclose(f);
            pc_remove(name);
        }
    }
    pc_free(b);
}
