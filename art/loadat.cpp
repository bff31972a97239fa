// loadat.cpp - numbered shapes and art lists.
//
// The index and the data file are the user's to replace, so numbers from
// them are checked before they index the table or size a block: a
// negative or huge @-number, an offset that cannot hold a record, a record
// cut short or bigger than one block all end with abcode 105 and a clue
// that names the file.
#include "art/loadat.h"

#include "art/artfail.h"
#include "gfx/shape.h"
#include "platform/pc.h"
#include "services/ab.h"
#include "services/dbg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

artlist gbl_art;

namespace {

constexpr int LINE_MAX = 99;      // an index line is read 98 characters at a time
constexpr int HEADER_MAX = 32;    // header bytes kept
constexpr int NUMBER_MAX = 32766; // highest @-number: the count must fit 16 bits

struct loadat_state {
    uint8_t header[HEADER_MAX]; // the data file's header, zero when closed
    FILE *gso;                  // the data file, open from loadat to loadat_close
    FILE *gsk;                  // the index, open only inside loadat
    int32_t *offsets;           // count offsets by @-number, 0 = no shape
    int16_t count;              // highest @-number + 1, 0 when closed
    char gso_name[260];         // file names for the clues
    char gsk_name[260];
};

loadat_state A;

[[noreturn]] __attribute__((format(printf, 2, 3))) void loadat_fail(int16_t abcode, const char *fmt, ...)
{
    char msg[400];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    if (A.gsk) {
        fclose(A.gsk);
        A.gsk = nullptr;
    }
    art_fail(abcode, msg, 1);
}

// The @-number of a used line, checked; at points to the "@".
int16_t line_number(const char *at)
{
    int32_t n = (int16_t)art_atol(at + 1);
    if (n < 0 || n > NUMBER_MAX)
        loadat_fail(AB_GENERIC, "loadat: @-number %ld out of range in %s", (long)n, A.gsk_name);
    return (int16_t)n;
}

} // namespace

void loadat_close()
{
    pc_free(A.offsets);
    A.offsets = nullptr;
    if (A.gso)
        fclose(A.gso);
    if (A.gsk)
        fclose(A.gsk);
    A.gso = A.gsk = nullptr;
    memset(A.header, 0, sizeof A.header);
    A.count = 0;
}

void loadat(const char *name)
{
    loadat_close();
    char stem[250];
    snprintf(stem, sizeof stem, "%s", name);
    if (char *dot = strchr(stem, '.'))
        *dot = 0;
    snprintf(A.gso_name, sizeof A.gso_name, "%s.gso", stem);
    snprintf(A.gsk_name, sizeof A.gsk_name, "%s.gsk", stem);

    A.gso = pc_fopen(A.gso_name, "rb");
    if (!A.gso)
        loadat_fail(AB_NOFILE, "%s", A.gso_name);
    uint16_t len;
    if (!art_read_u16(A.gso, &len) || len > HEADER_MAX || fread(A.header, 1, len, A.gso) != len)
        loadat_fail(AB_GENERIC, "loadat: bad header in %s", A.gso_name);

    A.gsk = pc_fopen(A.gsk_name, "rt");
    if (!A.gsk)
        loadat_fail(AB_NOFILE, "%s", A.gsk_name);

    char line[LINE_MAX];
    int32_t count = -1;
    while (pc_fgets(line, LINE_MAX, A.gsk)) {
        char *at = strchr(line, '@');
        if (line[0] == '\n' || !at)
            continue;
        int16_t n = line_number(at);
        if (n >= count)
            count = n + 1;
    }
    if (count < 0)
        loadat_fail(AB_GENERIC, "loadat: opened file without @-numbered shapes");
    A.offsets = (int32_t *)pc_calloc((size_t)count, sizeof(int32_t));
    if (!A.offsets)
        loadat_fail(AB_NOMEM, "loadat_fileoffsets");
    A.count = (int16_t)count;

    rewind(A.gsk);
    while (pc_fgets(line, LINE_MAX, A.gsk)) {
        char *at = strchr(line, '@');
        if (line[0] == '\n' || !at)
            continue;
        int16_t n = line_number(at);
        char *colon = strchr(at, ':');
        if (!colon)
            loadat_fail(AB_GENERIC, "ill-formed GSK file: missing colon");
        if (n >= A.count)
            loadat_fail(AB_GENERIC, "loadat: %s changed while it was read", A.gsk_name);
        if (A.offsets[n] != 0)
            loadat_fail(AB_GENERIC, "duplicate @-number:  %u", (unsigned)n);
        int32_t off = art_atol(colon + 1);
        // A record starts after the header; 0 would read as "no shape".
        if (off < 2)
            loadat_fail(AB_GENERIC, "loadat: offset %ld of @-number %u in %s", (long)off, (unsigned)n, A.gsk_name);
        A.offsets[n] = off;
    }
    fclose(A.gsk);
    A.gsk = nullptr;
}

int16_t loadat_count()
{
    return A.count;
}

int16_t loadat_defined(int16_t number)
{
    return A.offsets && number >= 0 && number < A.count && A.offsets[number] != 0;
}

void loadat_loadnum(int16_t number, SHAPE **where)
{
    if (!A.offsets)
        loadat_fail(AB_GENERIC, "loadat_loadnum: open not called first");
    if (!loadat_defined(number))
        loadat_fail(AB_GENERIC, "loadat_loadnum: undef @-number: %u", (unsigned)(uint16_t)number);
    int32_t off = A.offsets[number];
    bool hot = A.header[6] != 0;
    uint16_t w, h;
    if (fseek(A.gso, off + (hot ? 4 : 0), SEEK_SET) != 0 || !art_read_u16(A.gso, &w) || !art_read_u16(A.gso, &h))
        loadat_fail(AB_GENERIC, "loadat_loadnum: @-number %u cut short in %s", (unsigned)number, A.gso_name);
    if (w > 32767 || h > 32767 || (uint32_t)w * h + 8 > 65535)
        loadat_fail(AB_GENERIC, "loadat_loadnum: @-number %u in %s is %ux%u, more than one block", (unsigned)number,
                    A.gso_name, w, h);
    size_t d = (size_t)w * h + (hot ? 8 : 4);
    uint8_t *s = (uint8_t *)pc_malloc(d);
    if (!s)
        loadat_fail(AB_NOMEM, "loadat_loadnum(): newshape");
    if (fseek(A.gso, off, SEEK_SET) != 0 || fread(s, 1, d, A.gso) != d) {
        pc_free(s);
        loadat_fail(AB_GENERIC, "loadat_loadnum: @-number %u cut short in %s", (unsigned)number, A.gso_name);
    }
    *where = (SHAPE *)s;
}

void artlist_load(const char *name, artlist *list)
{
    if (list->loaded)
        loadat_fail(AB_GENERIC, "artlist already loaded");
    loadat(name);
    list->has_hotspot = A.header[6];
    list->count = (uint16_t)A.count;
    list->shapes = (SHAPE **)pc_calloc(list->count, sizeof(SHAPE *));
    if (!list->shapes)
        loadat_fail(AB_NOMEM, "galp->shapes");
    for (int16_t n = 0; n < A.count; n++) {
        if (!loadat_defined(n))
            continue;
        loadat_loadnum(n, &list->shapes[n]);
        if (list->has_hotspot)
            shape_hotspot_center(list->shapes[n]);
    }
    loadat_close();
    list->loaded = 1;
}

void art_initonce()
{
    dbg_printf("art_initonce();\n");
    uint32_t before = pc_coreleft();
    artlist_load("zep", &gbl_art);
    // Every sprite is treated as a hot-spot shape below; an archive without
    // hot spots holds 4-byte headers, which would be read past their end.
    if (!gbl_art.has_hotspot)
        loadat_fail(AB_GENERIC, "art_initonce: zep.gso has no hot spots");
    dbg_printf("maxshapes = %u\n", gbl_art.count);
    for (unsigned n = 0; n < gbl_art.count; n++) {
        SHAPE *s = gbl_art.shapes[n];
        if (!s)
            continue;
        if (n == 10 || n == 11)
            shape_hotspot_set(s, 0, 0);
        else
            shape_hotspot_center(s);
        gbl_art.shapes[n] = shape_autotrim(s, 0, 1);
    }
    uint32_t after = pc_coreleft();
    dbg_printf("Total of %lu bytes of memory used up by ART.\n", (unsigned long)(before - after));
}
