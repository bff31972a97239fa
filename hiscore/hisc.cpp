// hisc.cpp - the score file: reading every layout the game ever wrote, the
// default table, the sort and the writing.
//
// The file is the user's to lose, so whatever it holds is read without
// harm (a record is taken over byte for byte; the screens make its texts
// safe to print), and it is only ever replaced by a complete new file.
#include "hiscore/hisc.h"

#include "platform/pc.h"
#include "services/ab.h"
#include "services/dbg.h"

#include <cerrno>
#include <cstring>

uint8_t *hiscs;
char hisc_path[81];
uint32_t hisc_plays;
int32_t hisc_dflt_top, hisc_dflt_step, hisc_dflt_min;

namespace {

const uint8_t sig_new[HISC_SIG_SIZE] = {'Z', 'A', 'Z', 'A', 'V', 'I', 'Z', 0x1A};
const uint8_t sig_old[HISC_SIG_SIZE] = {'Q', 'M', 'B', 'H', 'I', 'S', 'C', 0x1A};

// The default table when no mode has set one.
enum { FALLBACK_TOP = 10000, FALLBACK_STEP = 500, FALLBACK_MIN = 500 };

// The record scrambler's key: where it starts and the cycle it steps by.
// Files are interchangeable only between builds with the same numbers.
constexpr uint16_t SCRAMBLE_START = 0x5A3C;
constexpr uint16_t SCRAMBLE_STEPS[7] = {0x1F2B, 0x0D31, 0x3A97, 0x2C05, 0x7163, 0x04E9, 0x5B8D};

struct hisc_state {
    bool write_failed_told; // the one stderr message about a lost save went out
};
hisc_state H;

void alloc_table()
{
    if (hiscs)
        return;
    hiscs = (uint8_t *)pc_calloc(HISC_COUNT, HISC_SIZE);
    if (!hiscs) {
        ab_clue("hiscs");
        ab_exit(AB_NOMEM);
    }
}

// A slot no record filled: nothing but a zero score, dated now.
void blank_entry(int i, uint32_t now)
{
    uint8_t *e = hisc_entry(i);
    hisc_put32(e + HISC_SCORE, 0);
    hisc_put32(e + HISC_TIME, now);
    hisc_put16(e + HISC_WAVE, 1);
    e[HISC_NAME] = 0;
}

bool read32(FILE *f, uint32_t *v)
{
    uint8_t b[4];
    if (fread(b, 1, sizeof b, f) != sizeof b)
        return false;
    *v = hisc_get32(b);
    return true;
}

bool write32(FILE *f, uint32_t v)
{
    uint8_t b[4];
    hisc_put32(b, v);
    return fwrite(b, 1, sizeof b, f) == sizeof b;
}

void sort_table()
{
    uint8_t tmp[HISC_SIZE];
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = HISC_COUNT - 2; i >= 0; i--)
            if (hisc_score(i) < hisc_score(i + 1)) {
                memcpy(tmp, hisc_entry(i), HISC_SIZE);
                memcpy(hisc_entry(i), hisc_entry(i + 1), HISC_SIZE);
                memcpy(hisc_entry(i + 1), tmp, HISC_SIZE);
                swapped = true;
            }
    }
}

void tell_write_failed(int err)
{
    char path[512];
    dbg_printf("hisc_write(): %s not written: %s\n", hisc_path, strerror(err));
    if (H.write_failed_told || !pc_home_usable())
        return;
    H.write_failed_told = true;
    FILE *old = fopen(pc_path(hisc_path, 1, path, sizeof path), "rb");
    if (old)
        fclose(old);
    fprintf(stderr, "zep: cannot save the high scores in %s (%s)%s\n", path, strerror(err),
            old ? "; the old file is kept" : "");
}

} // namespace

void hisc_scramble(uint8_t *p, uint16_t count)
{
    uint16_t key = SCRAMBLE_START;
    for (uint16_t i = 0; i < count; i++) {
        p[i] = (uint8_t)(p[i] ^ (key & 0xFF));
        key = (uint16_t)(key + SCRAMBLE_STEPS[i % 7]);
    }
}

void hisc_putstr(uint8_t *field, const char *text, uint16_t size)
{
    if (size == 0)
        return;
    size_t n = strlen(text);
    if (n < size) {
        memcpy(field, text, n + 1);
        for (size_t i = n + 1; i < size; i++)
            field[i] = (uint8_t)(pc_rand() & 0xFF);
    } else {
        memcpy(field, text, size);
        field[size - 1] = 0;
    }
}

const char *hisc_userid()
{
    static const char *const vars[] = {"MAIL_NAME", "USER", "USERID", "UID", "NETID"};
    for (const char *v : vars)
        if (const char *s = pc_getenv(v))
            return s;
    return "<No ID>";
}

void hisc_text(const uint8_t *field, int size, char *out)
{
    if (size <= 0)
        return;
    int i = 0;
    for (; i < size - 1 && field[i]; i++)
        out[i] = field[i] < 32 || field[i] == 127 ? '?' : (char)field[i];
    out[i] = 0;
}

int16_t hisc_read_file(FILE *f, uint32_t now, int16_t *slots)
{
    alloc_table();
    uint8_t sig[HISC_SIG_SIZE];
    size_t got = fread(sig, 1, sizeof sig, f);
    int16_t fmt = HISC_FMT_PLAIN;
    if (got == sizeof sig && !memcmp(sig, sig_old, sizeof sig))
        fmt = HISC_FMT_QMB;
    else if (got == sizeof sig && !memcmp(sig, sig_new, sizeof sig))
        fmt = HISC_FMT_SCRAMBLED;
    else
        rewind(f);
    const size_t rec = fmt == HISC_FMT_SCRAMBLED ? HISC_SIZE : HISC_OLD_SIZE;

    memset(hiscs, 0, HISC_COUNT * HISC_SIZE);
    int n = 0;
    for (; n < HISC_COUNT; n++) {
        uint8_t *e = hisc_entry(n);
        if (fread(e, 1, rec, f) != rec) {
            // A record cut short is no record: nothing of it stays.
            memset(e, 0, rec);
            break;
        }
        if (fmt == HISC_FMT_SCRAMBLED)
            hisc_scramble(e, HISC_SIZE);
    }
    uint32_t a = 0, b = 0;
    hisc_plays = read32(f, &a) && read32(f, &b) && a == b ? a : 0;
    for (int i = n; i < HISC_COUNT; i++)
        blank_entry(i, now);
    if (slots)
        *slots = (int16_t)n;
    return fmt;
}

void hisc_read()
{
    const uint32_t now = (uint32_t)pc_time();
    if (hisc_dflt_top == 0) {
        hisc_dflt_top = FALLBACK_TOP;
        hisc_dflt_step = FALLBACK_STEP;
        hisc_dflt_min = FALLBACK_MIN;
    }
    alloc_table();
    if (FILE *f = pc_fopen(hisc_path, "rb")) {
        int16_t slots;
        int16_t fmt = hisc_read_file(f, now, &slots);
        fclose(f);
        if (fmt != HISC_FMT_SCRAMBLED || slots < HISC_COUNT)
            dbg_printf("hisc_read(): %s: layout %d, %d records\n", hisc_path, fmt, slots);
        return;
    }
    // No file: a made-up table.  The bytes it does not set keep what the
    // table held, so switching modes carries the extra texts over.
    int32_t score = hisc_dflt_top;
    for (int i = 0; i < HISC_COUNT; i++) {
        uint8_t *e = hisc_entry(i);
        e[HISC_NAME] = 0;
        hisc_put32(e + HISC_TIME, now);
        hisc_put32(e + HISC_SCORE, (uint32_t)score);
        hisc_put16(e + HISC_WAVE, 1);
        // In 64 bits, so that no step can wrap below the minimum.
        int64_t next = (int64_t)score - hisc_dflt_step;
        score = next < hisc_dflt_min ? hisc_dflt_min : (int32_t)next;
    }
    hisc_write();
}

void hisc_write()
{
    sort_table();
    // The new file goes beside the old one and replaces it only when it is
    // whole: a full disk or a crash half-way must not cost every score.
    FILE *f = pc_save_open(hisc_path);
    if (!f) {
        tell_write_failed(errno);
        return;
    }
    fwrite(sig_new, 1, sizeof sig_new, f);
    uint8_t rec[HISC_SIZE];
    for (int i = 0; i < HISC_COUNT; i++) {
        memcpy(rec, hisc_entry(i), HISC_SIZE);
        hisc_scramble(rec, HISC_SIZE);
        fwrite(rec, 1, HISC_SIZE, f);
    }
    write32(f, hisc_plays);
    write32(f, hisc_plays);
    // A short write above shows as an error of the stream: the commit
    // then keeps the old file.
    if (pc_save_commit(f) != 0)
        tell_write_failed(errno);
}

void hisc_open()
{
    alloc_table();
    if (!hisc_path[0])
        snprintf(hisc_path, sizeof hisc_path, "%s", "zep.dat");
    hisc_read();
    hisc_showwave = 1;
}
