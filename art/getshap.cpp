// getshap.cpp - the shape archive library.
//
// The archive files can be replaced by the user, so every number read from
// them is checked before it sizes a block or positions a read: a short
// file, an offset past the end, a header longer than the 32 bytes kept, or
// a shape bigger than one block all end in the library's failure message.
#include "art/getshap.h"

#include "art/artfail.h"
#include "art/lzss.h"
#include "platform/pc.h"
#include "services/ab.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int LINE_MAX = 100;  // an index line is read 99 characters at a time
constexpr int HEADER_MAX = 32; // header bytes kept

// One shape of a GSC_LOAD handle; free_slot frees both blocks, and do_decomp reads P back with
// memcpy in host byte order.
struct gsc_entry {
    char *name;      // heap copy of the index NAME
    uint8_t *packed; // 32-bit packed length P, then P bytes of LZSS stream of the VGASHAP
};

// A slot counts as used exactly when entries is non-null; do_load takes the first free one and
// getshap_count reports 0 for a free one.
struct gsc_slot {
    uint16_t count;     // entries
    gsc_entry *entries; // null while the slot is free
};

// The open files and the two load buffers live here, not on the stack, so gsc_fail can release
// them through close_files on any failure path; G is static, so all of it starts null.
struct getshap_state {
    gsc_slot table[GSC_HANDLES]; // the handles
    uint8_t header[HEADER_MAX];  // header of the last data file opened
    FILE *gsk;                   // index of the operation under way
    FILE *gso;                   // data file of the operation under way
    uint8_t *work;               // buffers of a GSC_LOAD under way, freed on failure
    uint8_t *shape;
};

getshap_state G;

// Every pointer is reset after it is released, so a second call closes and frees nothing twice.
void close_files()
{
    if (G.gsk)
        fclose(G.gsk);
    if (G.gso)
        fclose(G.gso);
    G.gsk = G.gso = nullptr;
    pc_free(G.work);
    pc_free(G.shape);
    G.work = G.shape = nullptr;
}

// Does nothing for a free slot; otherwise frees every name and packed block, then the table,
// leaving the slot free for the next GSC_LOAD.
void free_slot(int h)
{
    gsc_slot *s = &G.table[h];
    if (!s->entries)
        return;
    for (unsigned i = 0; i < s->count; i++) {
        pc_free(s->entries[i].name);
        pc_free(s->entries[i].packed);
        s->entries[i].name = nullptr;
        s->entries[i].packed = nullptr;
    }
    s->count = 0;
    pc_free(s->entries);
    s->entries = nullptr;
}

// The library's one failure: the message on the text screen, one key, 105.
[[noreturn]] __attribute__((format(printf, 1, 2))) void gsc_fail(const char *fmt, ...)
{
    // A longer message is cut to 511 characters by vsnprintf.
    char msg[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    // Files and partial buffers are released before anything is shown, so a trapped failure leaves
    // nothing open.
    close_files();
    // Under a trap, the text screen and the key wait are skipped, so tests and fuzz targets do not
    // block.
    if (!art_fail_st.art_fail_trap) {
        pc_setmode(3);
        pc_con_write(msg);
        ab_getkey();
    }
    // Clue 0 means the message is not recorded as a clue; it still reaches art_fail_text when
    // trapped.
    art_fail(AB_GENERIC, msg, 0);
}

// Only A to Z are folded to lower case, so "Zep@1" matches "zep@1" but every other byte must be
// equal.
bool lower_eq(const char *a, const char *b)
{
    for (;; a++, b++) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z')
            x = (char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (char)(y - 'A' + 'a');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// Next usable index line: not empty, with a colon, ended by a line end (a
// last line without one does not count).  Cuts it at the colon and returns
// the offset part.
char *next_entry(FILE *f, char *line)
{
    while (pc_fgets(line, LINE_MAX, f)) {
        // A piece without a line end is either the file's last line or part of a longer line;
        // peeking one byte tells them apart, and a long line's remainder comes back on the next
        // read as a line of its own.
        if (!strchr(line, '\n')) {
            int c = getc(f);
            if (c == EOF)
                return nullptr;
            ungetc(c, f);
        }
        if (line[0] == '\n')
            continue;
        char *colon = strchr(line, ':');
        if (!colon)
            continue;
        *colon = 0;
        return colon + 1;
    }
    return nullptr;
}

void put_u16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// Header length and header; the bytes past L read as 0.
void read_header(FILE *f, const char *name)
{
    // Cleared first, so bytes the file does not supply read as 0: with a 2-byte header, for
    // example, the scheme at 4 and the flag at 6.
    memset(G.header, 0, sizeof G.header);
    uint16_t len;
    if (!art_read_u16(f, &len))
        gsc_fail("getshap: file '%s' has no header", name);
    // A length field of 40, say, is refused rather than read past the 32 bytes of G.header.
    if (len > HEADER_MAX)
        gsc_fail("getshap: header of file '%s' is %u bytes, at most %d", name, len, HEADER_MAX);
    if (fread(G.header, 1, len, f) != len)
        gsc_fail("getshap: file '%s' has no header", name);
}

// Positions the data file at a record, or fails.
void seek_record(FILE *f, int32_t off, const char *name, const char *file)
{
    // Offsets 0 and 1 would land on the header length field; an offset past the end is caught by
    // the short reads that follow.
    if (off < 2 || fseek(f, off, SEEK_SET) != 0)
        gsc_fail("getshap: offset %ld of shape '%s' is outside file '%s'", (long)off, name, file);
}

void check_size(uint16_t w, uint16_t h, const char *name, const char *file)
{
    // The product is taken in 32 bits, where two values up to 32767 cannot overflow; 255 x 255
    // gives 65033 and passes, 256 x 256 gives 65544 and fails.
    if (w > 32767 || h > 32767 || (uint32_t)w * h + 8 > 65535)
        gsc_fail("getshap: shape '%s' of file '%s' is %ux%u, more than one block", name, file, w, h);
}

void do_getshap(void **where, const char *stem, const char *name)
{
    // The caller's pointer must hold null, so a block already loaded is not overwritten.
    if (*where)
        gsc_fail("getshap: (char *) at (char **) not null");
    char gsk[300], gso[300], line[LINE_MAX];
    snprintf(gsk, sizeof gsk, "%s.gsk", stem);
    snprintf(gso, sizeof gso, "%s.gso", stem);

    G.gsk = pc_fopen(gsk, "rt");
    if (!G.gsk)
        gsc_fail("getshap: can't open file '%s'", gsk);
    int32_t off = 0;
    bool found = false;
    // The first line whose name matches wins; later duplicates are never seen.
    while (char *rest = next_entry(G.gsk, line)) {
        if (lower_eq(line, name)) {
            // art_atol skips blanks after the colon, so "zep:  412" gives 412; text after the
            // digits is ignored.
            off = art_atol(rest);
            found = true;
            break;
        }
    }
    if (!found)
        gsc_fail("getshap: can't find '%s' in file '%s'", name, gsk);
    // The index is closed before the data file opens, so only one of them is held at a time here.
    fclose(G.gsk);
    G.gsk = nullptr;

    G.gso = pc_fopen(gso, "rb");
    if (!G.gso)
        gsc_fail("getshap: can't open file '%s'", gso);
    read_header(G.gso, gso);
    if (G.header[0] != GSC_VERSION)
        gsc_fail("getshap: bad version. file '%s' is v%u. need v%u!", gso, G.header[0], GSC_VERSION);
    // Byte 4 is the packing scheme; only 0, unpacked pixels, is read.
    if (G.header[4] != 0)
        gsc_fail("getshap: unkn comp_scheme = %d", G.header[4]);
    // The flag decides the record layout: with it, each record starts with the hot spot x and y.
    bool hot = G.header[6] != 0;

    seek_record(G.gso, off, name, gso);
    uint16_t hx = 0, hy = 0, w, h;
    if (hot && (!art_read_u16(G.gso, &hx) || !art_read_u16(G.gso, &hy)))
        gsc_fail("getshap: shape '%s' of file '%s' is cut short", name, gso);
    if (!art_read_u16(G.gso, &w) || !art_read_u16(G.gso, &h))
        gsc_fail("getshap: shape '%s' of file '%s' is cut short", name, gso);
    check_size(w, h, name, gso);

    // The block mirrors the record without its check word: a hot 10 x 4 shape takes 8 + 40 = 48
    // bytes.
    size_t head = hot ? 8 : 4;
    size_t npix = (size_t)w * h;
    uint8_t *s = (uint8_t *)pc_calloc(npix + head, 1);
    if (!s)
        gsc_fail("getshap: out of memory, shape '%s' of file '%s'", name, stem);
    // Until it is complete the block belongs to the failure path.
    G.shape = s;
    uint8_t *p = s;
    if (hot) {
        put_u16(p, hx);
        put_u16(p + 2, hy);
        p += 4;
    }
    put_u16(p, w);
    put_u16(p + 2, h);
    p += 4;
    // For a record shorter than W * H bytes, the message gives how many were missing.
    size_t got = fread(p, 1, npix, G.gso);
    if (got != npix)
        gsc_fail("getshap: size not zero: %d", (int)(npix - got));
    // The check word is the pixel byte sum modulo 65536, the same sum getshap_write stores.
    uint16_t sum = 0;
    for (size_t i = 0; i < npix; i++)
        sum = (uint16_t)(sum + p[i]);
    long pos = ftell(G.gso);
    uint16_t check;
    if (!art_read_u16(G.gso, &check))
        gsc_fail("getshap: shape '%s' of file '%s' is cut short", name, gso);
    if (check != sum)
        gsc_fail(
            "getshap: crc mismatch: s/b: %u, calc: %u\nn = %u, file:'%s', shape:'%s', (sizes:%u,%u), filepos was %lu",
            check, sum, (unsigned)npix, stem, name, w, h, (unsigned long)pos);
    // Taking the block out of G.shape before close_files hands it to the caller instead of freeing
    // it.
    G.shape = nullptr;
    close_files();
    *where = s;
}

void do_load(const char *stem, int16_t *handle)
{
    // The caller's handle must hold 0; it is overwritten with the slot number before any file is
    // opened.
    if (*handle != 0)
        gsc_fail("GSC_LOAD: *shortp not zero");
    int slot = -1;
    for (int i = 0; i < GSC_HANDLES && slot < 0; i++)
        if (!G.table[i].entries)
            slot = i;
    if (slot < 0)
        gsc_fail("GSC_LOAD: out of handles");
    *handle = (int16_t)slot;

    char gsk[300], gso[300], line[LINE_MAX];
    snprintf(gsk, sizeof gsk, "%s.gsk", stem);
    snprintf(gso, sizeof gso, "%s.gso", stem);
    G.gsk = pc_fopen(gsk, "rt");
    if (!G.gsk)
        gsc_fail("getshap: can't open file '%s'", gsk);
    G.gso = pc_fopen(gso, "rb");
    if (!G.gso)
        gsc_fail("getshap: can't open file '%s'", gso);
    read_header(G.gso, gso);

    // The first pass only counts usable lines; stopping at 65535 keeps count within the uint16_t
    // it is stored in.
    unsigned count = 0;
    while (next_entry(G.gsk, line))
        if (count++ == 0xFFFF)
            gsc_fail("getshap: more than 65535 shapes in file '%s'", gsk);
    rewind(G.gsk);
    gsc_slot *s = &G.table[slot];
    // An empty index still gets a one-entry table, so the slot is marked used, with count 0.
    s->entries = (gsc_entry *)pc_calloc(count ? count : 1, sizeof(gsc_entry));
    if (!s->entries)
        gsc_fail("unable to alloc GSC table of %u entries", count);
    s->count = (uint16_t)count;
    // The scheme is checked only after the slot is taken, so the slot is freed first to stay
    // reusable.
    if (G.header[4] != 0) {
        free_slot(slot);
        gsc_fail("getshap: unkn comp_scheme = %d", G.header[4]);
    }

    for (unsigned e = 0; e < count; e++) {
        char *rest = next_entry(G.gsk, line);
        if (!rest) {
            // The index changed under us: keep what was read.
            s->count = (uint16_t)e;
            break;
        }
        gsc_entry *ent = &s->entries[e];
        size_t nl = strlen(line) + 1;
        ent->name = (char *)pc_malloc(nl);
        if (!ent->name) {
            free_slot(slot);
            gsc_fail("unable to alloc GSC table of %u entries", count);
        }
        memcpy(ent->name, line, nl);

        int32_t off = art_atol(rest);
        // A failure below leaves a half-built slot: free it first.
        uint16_t w, h;
        if (off < 2 || fseek(G.gso, off, SEEK_SET) != 0 || !art_read_u16(G.gso, &w) || !art_read_u16(G.gso, &h)) {
            free_slot(slot);
            gsc_fail("getshap: offset %ld of shape '%s' is outside file '%s'", (long)off, line, gso);
        }
        if (w > 32767 || h > 32767 || (uint32_t)w * h + 8 > 65535) {
            free_slot(slot);
            gsc_fail("getshap: shape '%s' of file '%s' is %ux%u, more than one block", line, gso, w, h);
        }
        // The block holds W, H and the pixels, which is what gets packed: a 16 x 16 shape gives
        // 256 + 4 = 260 bytes; the check word after the pixels is neither read nor compared.
        int32_t n = (int32_t)w * h + 4;
        G.shape = (uint8_t *)pc_calloc((size_t)n, 1);
        if (!G.shape) {
            free_slot(slot);
            gsc_fail("getshap: out of memory, shape '%s' of file '%s'", line, stem);
        }
        put_u16(G.shape, w);
        put_u16(G.shape + 2, h);
        size_t got = fread(G.shape + 4, 1, (size_t)n - 4, G.gso);
        if (got != (size_t)n - 4) {
            free_slot(slot);
            gsc_fail("getshap: size not zero: %d", (int)((size_t)n - 4 - got));
        }
        // Room for the worst case, every byte a literal.
        int32_t room = lzss_worst(n);
        G.work = (uint8_t *)pc_calloc((size_t)room, 1);
        if (!G.work) {
            free_slot(slot);
            gsc_fail("getshap: out of memory, shape '%s' of file '%s'", line, stem);
        }
        int32_t packed;
        lzss_encode_mem(G.shape, n, G.work, room, &packed);
        // The unpacked block is done with once encoded; G.work stays with G until its bytes are
        // copied, so a failure at the next allocation still frees it.
        pc_free(G.shape);
        G.shape = nullptr;
        ent->packed = (uint8_t *)pc_malloc((size_t)packed + 4);
        if (!ent->packed) {
            free_slot(slot);
            gsc_fail("getshap: out of memory, shape '%s' of file '%s'", line, stem);
        }
        // P is stored in host byte order, ahead of the stream.
        memcpy(ent->packed, &packed, 4);
        memcpy(ent->packed + 4, G.work, (size_t)packed);
        pc_free(G.work);
        G.work = nullptr;
    }
    // Every buffer was already handed off or freed, so this only closes the two files.
    close_files();
}

void do_decomp(int handle, int index, const char *name, void *dst, int size)
{
    // A negative handle or a free slot fails here, whereas GSC_FREE ignores a bad handle.
    if (handle < 0 || handle >= GSC_HANDLES || !G.table[handle].entries)
        gsc_fail("decomp: handle %u not used!", (unsigned)handle);
    gsc_slot *s = &G.table[handle];
    gsc_entry *e = nullptr;
    if (name) {
        // The first entry whose name matches, case folded as in lower_eq, is unpacked.
        for (unsigned i = 0; i < s->count && !e; i++)
            if (lower_eq(s->entries[i].name, name))
                e = &s->entries[i];
        if (!e)
            gsc_fail("entry %s not found in handle %u", name, (unsigned)handle);
    } else {
        if (index < 0 || index >= s->count)
            gsc_fail("decomp: entry %d not in handle %u", index, (unsigned)handle);
        e = &s->entries[index];
    }
    int32_t packed;
    memcpy(&packed, e->packed, 4);
    int32_t count;
    // size is cut to int16_t, hence the 32767 limit in the header; the decoder stores only while
    // room is left, so a buffer smaller than W * H + 4 gets a cut shape, and the count of bytes
    // unpacked is not used.
    lzss_decode_mem(e->packed + 4, packed, (uint8_t *)dst, (int16_t)size, &count);
}

} // namespace

// Each code reads its own arguments with va_arg in the listed types; an unknown code reads none
// and does nothing.
void getshap(int code, ...)
{
    va_list ap;
    va_start(ap, code);
    switch (code) {
    case GSC_GETSHAP: {
        void **where = va_arg(ap, void **);
        const char *stem = va_arg(ap, const char *);
        const char *name = va_arg(ap, const char *);
        do_getshap(where, stem, name);
        break;
    }
    case GSC_FREESHAP: {
        void *p = va_arg(ap, void *);
        if (p)
            pc_free(p);
        break;
    }
    case GSC_LOAD: {
        const char *stem = va_arg(ap, const char *);
        int16_t *handle = va_arg(ap, int16_t *);
        do_load(stem, handle);
        break;
    }
    case GSC_FREE: {
        int h = va_arg(ap, int);
        // A handle out of range is ignored, and free_slot does nothing for a free slot, so a
        // second GSC_FREE of the same handle does nothing.
        if (h >= 0 && h < GSC_HANDLES)
            free_slot(h);
        break;
    }
    case GSC_DECOMP_INDEX: {
        int h = va_arg(ap, int);
        int index = va_arg(ap, int);
        void *dst = va_arg(ap, void *);
        int size = va_arg(ap, int);
        do_decomp(h, index, nullptr, dst, size);
        break;
    }
    case GSC_DECOMP_NAME: {
        int h = va_arg(ap, int);
        const char *name = va_arg(ap, const char *);
        void *dst = va_arg(ap, void *);
        int size = va_arg(ap, int);
        do_decomp(h, 0, name, dst, size);
        break;
    }
    default: break;
    }
    va_end(ap);
}

void getshap_list(const char *stem, const getshap_req *list)
{
    // Requests are loaded in order until a null or empty name; the first failure ends the whole
    // list.
    for (; list->name && list->name[0]; list++)
        getshap(GSC_GETSHAP, list->where, stem, list->name);
}

uint16_t getshap_count(int16_t handle)
{
    // A free handle and a loaded empty index both give 0.
    if (handle < 0 || handle >= GSC_HANDLES || !G.table[handle].entries)
        return 0;
    return G.table[handle].count;
}

// ---------------------------------------------------------------- writing

int getshap_write(const char *stem, const gsk_shape *shapes, int count, int hotspot)
{
    // Every shape is checked before either file is created, so a bad shape leaves the existing
    // archive files untouched.
    for (int i = 0; i < count; i++) {
        const gsk_shape &s = shapes[i];
        if (s.w > 32767 || s.h > 32767 || (uint32_t)s.w * s.h + 8 > 65535) {
            fprintf(stderr, "%s: shape '%s' is %ux%u, more than one block\n", stem, s.name, s.w, s.h);
            return -1;
        }
        // A colon or line end in a name would break its NAME:OFFSET line when it is read back.
        if (!s.name[0] || strpbrk(s.name, ":\r\n") || strlen(s.name) > 80) {
            fprintf(stderr, "%s: shape name '%s' cannot go into an index\n", stem, s.name);
            return -1;
        }
    }
    char gsk[1024], gso[1024];
    snprintf(gsk, sizeof gsk, "%s.gsk", stem);
    snprintf(gso, sizeof gso, "%s.gso", stem);
    // If only one of them opens, it is closed again; the file it created stays, empty.
    FILE *fi = pc_fopen(gsk, "wb");
    FILE *fd = pc_fopen(gso, "wb");
    if (!fi || !fd) {
        fprintf(stderr, "%s: cannot create the archive files\n", stem);
        if (fi)
            fclose(fi);
        if (fd)
            fclose(fd);
        return -1;
    }
    // Header: length 8; version, three unused bytes, scheme 0, one unused,
    // the hot-spot flag, one unused.
    uint8_t head[10] = {8, 0, GSC_VERSION, 0, 0, 0, 0, 0, (uint8_t)(hotspot ? 1 : 0), 0};
    fwrite(head, 1, sizeof head, fd);
    // The first record starts after the 2-byte length and the 8 header bytes, at offset 10.
    long off = sizeof head;
    for (int i = 0; i < count; i++) {
        const gsk_shape &s = shapes[i];
        // The index line is written before its record, so it gives the record's starting offset.
        fprintf(fi, "%s:%ld\n", s.name, off);
        uint8_t rec[8];
        int n = 0;
        if (hotspot) {
            put_u16(rec, (uint16_t)s.hx);
            put_u16(rec + 2, (uint16_t)s.hy);
            n = 4;
        }
        put_u16(rec + n, s.w);
        put_u16(rec + n + 2, s.h);
        n += 4;
        fwrite(rec, 1, (size_t)n, fd);
        size_t npix = (size_t)s.w * s.h;
        fwrite(s.pixels, 1, npix, fd);
        uint16_t sum = 0;
        for (size_t k = 0; k < npix; k++)
            sum = (uint16_t)(sum + s.pixels[k]);
        // rec is reused for the check word, written after the pixels.
        put_u16(rec, sum);
        fwrite(rec, 1, 2, fd);
        // A hot 10 x 4 shape takes 4 + 4 + 40 + 2 = 50 bytes, so the next record starts 50 further
        // on.
        off += n + (long)npix + 2;
    }
    // Write errors are gathered through ferror rather than per fwrite; fclose comes first in each
    // && so both files are closed even after an error.
    bool ok = !ferror(fi) && !ferror(fd);
    ok = (fclose(fi) == 0) && ok;
    ok = (fclose(fd) == 0) && ok;
    if (!ok)
        fprintf(stderr, "%s: cannot write the archive files\n", stem);
    return ok ? 0 : -1;
}
