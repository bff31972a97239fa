// Fuzz target for the two font file readers (".ktf" text fonts, and ".fnt"
// descriptions with their glyph index and data).  Bad input must end in a
// reported failure, never in a crash, a read past a buffer or a leak.
//
// Input: first byte even -> the whole rest is a ".ktf" file.  Odd -> the
// next byte is the length of the ".fnt" text, the two after it (little-
// endian) the length of the ".gsk" index, and the rest is the ".gso" data.
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "platform/pc.h"
#include "services/ab.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("ZEP_VIDEO", "headless", 0);
    pc_start(0, nullptr);
    pc_keep_running();
    return 0;
}

// fmemopen will not open an empty buffer everywhere: give it one byte and
// read nothing from it.
static FILE *open_part(const uint8_t *p, size_t n)
{
    static char empty[1];
    if (n == 0) {
        FILE *f = fmemopen(empty, 1, "r");
        if (f)
            fgetc(f);
        return f;
    }
    return fmemopen(const_cast<uint8_t *>(p), n, "r");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    vgaprn_font f = {};
    const char *clue_before = ab_clue_text;
    if (!(data[0] & 1)) {
        FILE *fp = open_part(data + 1, size - 1);
        if (!fp)
            return 0;
        vgaprn_ktf_read(&f, fp, "fuzz.ktf");
        fclose(fp);
    } else {
        if (size < 4)
            return 0;
        size_t nfnt = data[1], ngsk = data[2] | (size_t)data[3] << 8;
        const uint8_t *p = data + 4;
        size_t left = size - 4;
        if (nfnt > left)
            nfnt = left;
        left -= nfnt;
        if (ngsk > left)
            ngsk = left;
        left -= ngsk;
        FILE *fnt = open_part(p, nfnt), *gsk = open_part(p + nfnt, ngsk), *gso = open_part(p + nfnt + ngsk, left);
        if (fnt && gsk && gso)
            vgaprn_fnt_read(&f, fnt, gsk, gso, "fuzz");
        for (FILE *fp : {fnt, gsk, gso})
            if (fp)
                fclose(fp);
    }
    // A failed read leaves its clue as a heap copy for the exit that the
    // loaders would take; here the run goes on, so give it back.
    if (ab_clue_text != clue_before) {
        pc_free(const_cast<char *>(ab_clue_text));
        ab_clue_text = clue_before;
    }
    // A font that loaded must print without harm, then free cleanly.
    if (f.loaded) {
        static uint8_t screen[64000];
        vdr_surface saved = vdr.vdr_target;
        vdr.vdr_target.pix = screen;
        vgaprn_font_use(&f, nullptr);
        vgaprn_ctrl = 0;
        vgaprn_x = 0;
        vgaprn_y = 0;
        for (int c = 0; c < 256; c++) {
            vgaprn_opaque = (uint8_t)(c & 1);
            vgaprn_putc((int16_t)c);
            if (vgaprn_x > 300) {
                vgaprn_x = 0;
                vgaprn_y = (int16_t)(vgaprn_y + 8);
            }
        }
        vgaprn_ctrl = 1;
        vgaprn_font_builtin(vgaprn_font_rozez);
        vdr.vdr_target = saved;
        vgaprn_font_free(&f);
    }
    return 0;
}
