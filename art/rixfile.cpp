// rixfile.cpp - LCR and RIX pictures.
//
// A picture file can be replaced by the user, so the row table is checked
// once when the picture opens: every row must start after the table, no row
// may run backwards, past the end of the file or over 65535 bytes.  Reads
// outside the picture deliver 0 instead of reading past the row buffer.
#include "art/rixfile.h"

#include "art/artfail.h"
#include "art/lzss.h"
#include "platform/pc.h"
#include "services/ab.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr long PAL_AT = 10;
constexpr long DATA_AT = 778;

struct rixfile_state {
    FILE *file;         // the open picture, null when closed
    uint8_t header[10]; // its first 10 bytes
    uint16_t width;     // from header bytes 4..5
    uint16_t height;    // from header bytes 6..7
    uint8_t compressed; // the file starts with "LCR"
    int32_t *llutable;  // height + 1 row offsets (LCR)
    uint8_t *oneline;   // the last row unpacked (LCR), width bytes
    int16_t cached;     // the row in oneline, -1 after opening
    long size;          // file size
    uint8_t *input;     // a packed row being unpacked (freed on failure)
    char name[200];     // for the clues
};

rixfile_state R;

// Formats "rixfile: %s" with text, the clue, and ends with abcode.
[[noreturn]] void rixfile_fail(int16_t abcode, const char *text)
{
    char buf[300];
    snprintf(buf, sizeof buf, "rixfile: %s", text);
    art_fail(abcode, buf, 1);
}

[[noreturn]] void rixfile_bad(const char *what)
{
    char buf[260];
    snprintf(buf, sizeof buf, "%s: %s", R.name, what);
    rixfile_fail(AB_GENERIC, buf);
}

int32_t get32(const uint8_t *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// Unpacks row y into oneline (LCR, y < height).  from_getpixel picks the
// clue of a failed allocation.
void unpack_row(int y, bool from_getpixel)
{
    if (y == R.cached)
        return;
    R.cached = (int16_t)y;
    int32_t n = R.llutable[y + 1] - R.llutable[y];
    R.input = (uint8_t *)pc_malloc(n ? (size_t)n : 1);
    if (!R.input) {
        if (from_getpixel)
            rixfile_fail(AB_NOMEM, "getpixel");
        ab_st.ab_clue_text = "rixfile: input";
        ab_st.ab_clue_num = (uint32_t)n;
        art_fail(AB_NOMEM, "rixfile: input", 0);
    }
    if (fseek(R.file, R.llutable[y], SEEK_SET) != 0 || fread(R.input, 1, (size_t)n, R.file) != (size_t)n) {
        pc_free(R.input);
        R.input = nullptr;
        rixfile_bad("row cut short");
    }
    lzss_decode_mem(R.input, n, R.oneline, R.width, nullptr);
    pc_free(R.input);
    R.input = nullptr;
}

void put16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

} // namespace

void rixfile_close()
{
    if (R.file)
        fclose(R.file);
    R.file = nullptr;
    pc_free(R.llutable);
    pc_free(R.oneline);
    pc_free(R.input);
    R.llutable = nullptr;
    R.oneline = nullptr;
    R.input = nullptr;
    R.width = R.height = 0;
    R.compressed = 0;
}

int16_t rixfile_open(const char *name)
{
    rixfile_close();
    snprintf(R.name, sizeof R.name, "%s", name);
    R.file = pc_fopen(name, "rb");
    if (!R.file)
        rixfile_fail(AB_NOFILE, name);
    if (fseek(R.file, 0, SEEK_END) != 0 || (R.size = ftell(R.file)) < 0 || fseek(R.file, 0, SEEK_SET) != 0)
        rixfile_bad("cannot be read");
    if (fread(R.header, 1, 10, R.file) != 10 || R.size < DATA_AT)
        rixfile_bad("header cut short");
    R.width = (uint16_t)(R.header[4] | R.header[5] << 8);
    R.height = (uint16_t)(R.header[6] | R.header[7] << 8);
    R.compressed = 0;
    if (memcmp(R.header, "LCR", 3) != 0)
        return 0;

    R.cached = -1;
    R.compressed = 1;
    R.llutable = (int32_t *)pc_calloc((size_t)R.height + 1, sizeof(int32_t));
    R.oneline = (uint8_t *)pc_calloc(R.width ? R.width : 1, 1);
    if (!R.llutable || !R.oneline)
        rixfile_fail(AB_NOMEM, "llutable/oneline");
    size_t entries = (size_t)R.height + 1;
    uint8_t raw[4];
    if (fseek(R.file, DATA_AT, SEEK_SET) != 0)
        rixfile_bad("row table cut short");
    for (size_t i = 0; i < entries; i++) {
        if (fread(raw, 1, 4, R.file) != 4)
            rixfile_bad("row table cut short");
        R.llutable[i] = get32(raw);
    }
    long first = DATA_AT + 4 * (long)entries;
    for (size_t i = 0; i < entries; i++) {
        long off = R.llutable[i];
        if (off < first || off > R.size)
            rixfile_bad("row table points outside the file");
        if (i > 0 && (R.llutable[i] < R.llutable[i - 1] || R.llutable[i] - R.llutable[i - 1] > 65535))
            rixfile_bad("row table out of order");
    }
    return 0;
}

void rixfile_palette(uint8_t *pal)
{
    if (!R.file)
        return;
    memset(pal, 0, DAC_BYTES);
    if (fseek(R.file, PAL_AT, SEEK_SET) == 0 && fread(pal, 1, DAC_BYTES, R.file) != DAC_BYTES)
        rixfile_bad("palette cut short");
}

uint16_t rixfile_width()
{
    return R.width;
}

uint16_t rixfile_height()
{
    return R.height;
}

void rixfile_getrect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t *dst)
{
    if (!R.file || w <= 0 || h <= 0)
        return;
    for (int i = 0; i < h; i++, dst += w) {
        int row = y + i;
        memset(dst, 0, (size_t)w);
        // The part of the row inside the picture's width.
        int x0 = x < 0 ? 0 : x;
        int x1 = x + w < R.width ? x + w : R.width;
        if (row < 0 || x1 <= x0)
            continue;
        if (R.compressed) {
            if (row >= R.height)
                continue;
            unpack_row(row, false);
            memcpy(dst + (x0 - x), R.oneline + x0, (size_t)(x1 - x0));
        } else {
            long pos = DATA_AT + (long)R.width * row + x0;
            if (pos >= R.size || fseek(R.file, pos, SEEK_SET) != 0)
                continue;
            // What lies past the end of the file reads 0.
            size_t got = fread(dst + (x0 - x), 1, (size_t)(x1 - x0), R.file);
            (void)got;
        }
    }
}

void rixfile_getshape(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t *dst)
{
    put16(dst, (uint16_t)w);
    put16(dst + 2, (uint16_t)h);
    rixfile_getrect(x, y, w, h, dst + 4);
}

int16_t getpixel(int16_t x, int16_t y)
{
    if (!R.file || x < 0 || y < 0 || x >= R.width)
        return R.compressed ? 0 : -1;
    if (R.compressed) {
        if (y >= R.height)
            return 0;
        unpack_row(y, true);
        return (int8_t)R.oneline[x];
    }
    if (fseek(R.file, DATA_AT + (long)R.width * y + x, SEEK_SET) != 0)
        return -1;
    int c = getc(R.file);
    return c == EOF ? -1 : (int16_t)c;
}

// ---------------------------------------------------------------- writing

namespace {

int write_picture(const char *path, uint16_t w, uint16_t h, const uint8_t *pixels, const uint8_t *pal6, bool lcr)
{
    FILE *f = pc_fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "%s: cannot create\n", path);
        return -1;
    }
    uint8_t head[778] = {};
    if (lcr) {
        memcpy(head, "LCR", 3);
    } else {
        memcpy(head, "RIX3", 4);
        head[8] = 0xAF; // 256-colour VGA palette
    }
    put16(head + 4, w);
    put16(head + 6, h);
    for (int i = 0; i < DAC_BYTES; i++)
        head[10 + i] = pal6[i] & 63;
    fwrite(head, 1, sizeof head, f);
    bool ok = true;
    if (!lcr) {
        fwrite(pixels, 1, (size_t)w * h, f);
    } else {
        size_t room = (size_t)lzss_worst(w) + 1;
        uint8_t *packed = (uint8_t *)pc_malloc(room * (h ? h : 1));
        int32_t *sizes = (int32_t *)pc_calloc((size_t)h + 1, sizeof(int32_t));
        if (!packed || !sizes) {
            fprintf(stderr, "%s: out of memory\n", path);
            ok = false;
        } else {
            int32_t off = (int32_t)(778 + 4 * ((int32_t)h + 1));
            for (int y = 0; y < h && ok; y++) {
                lzss_encode_mem(pixels + (size_t)w * y, w, packed + room * y, (int32_t)room, &sizes[y]);
                if (sizes[y] > 65535) {
                    fprintf(stderr, "%s: row %d packs to more than 65535 bytes\n", path, y);
                    ok = false;
                }
            }
            uint8_t e[4];
            for (int y = 0; y <= h && ok; y++) {
                memcpy(e, &off, 4); // little-endian host
                fwrite(e, 1, 4, f);
                if (y < h)
                    off += sizes[y];
            }
            for (int y = 0; y < h && ok; y++)
                fwrite(packed + room * y, 1, (size_t)sizes[y], f);
        }
        pc_free(packed);
        pc_free(sizes);
    }
    ok = !ferror(f) && ok;
    ok = (fclose(f) == 0) && ok;
    if (!ok)
        fprintf(stderr, "%s: cannot write the picture\n", path);
    return ok ? 0 : -1;
}

} // namespace

int rixfile_write_lcr(const char *path, uint16_t w, uint16_t h, const uint8_t *pixels, const uint8_t *pal6)
{
    return write_picture(path, w, h, pixels, pal6, true);
}

int rixfile_write_rix(const char *path, uint16_t w, uint16_t h, const uint8_t *pixels, const uint8_t *pal6)
{
    return write_picture(path, w, h, pixels, pal6, false);
}
