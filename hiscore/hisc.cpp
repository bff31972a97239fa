// hisc.cpp - the score file: reading every layout the game ever wrote, the
// default table, the sort and the writing.
//
// The file is the user's to lose, so whatever it holds is read without
// harm (a record is taken over byte for byte; the screens make its texts
// safe to print), and it is only ever replaced by a complete new file.  A
// file that is there but cannot be read is never replaced at all.  Two
// games may end at the same moment: a save takes the file's lock, and when
// the file has changed since this game read it, this game's own changes
// (its games and its new entry) go into the file as it is now.
#include "hiscore/hisc.h"

#include "hiscore/hall.h"

#include "platform/pc.h"
#include "services/ab.h"
#include "services/dbg.h"

#include <cerrno>
#include <cstring>

score_file hisc_file;

namespace {

const uint8_t sig_new[HISC_SIG_SIZE] = {'Z', 'A', 'Z', 'A', 'V', 'I', 'Z', 0x1A};
const uint8_t sig_old[HISC_SIG_SIZE] = {'Q', 'M', 'B', 'H', 'I', 'S', 'C', 0x1A};

// The default table when no mode has set one.
enum { FALLBACK_TOP = 10000, FALLBACK_STEP = 500, FALLBACK_MIN = 500 };

// The record scrambler's key: where it starts and the cycle it steps by.
// Files are interchangeable only between builds with the same numbers.
constexpr uint16_t SCRAMBLE_START = 0x5A3C;
constexpr uint16_t SCRAMBLE_STEPS[7] = {0x1F2B, 0x0D31, 0x3A97, 0x2C05, 0x7163, 0x04E9, 0x5B8D};

enum { TOLD_MAX = 4 }; // score files whose trouble is said once each

struct hisc_state {
    bool write_failed_told;                          // the one stderr message about a lost save went out
    char told[TOLD_MAX][sizeof hisc_file.hisc_path]; // files said to be unreadable
    int told_count;                                  //   and how many
    uint8_t base[HISC_FILE_SIZE];                    // the file's bytes that the table was read from or written as
    size_t base_len;                                 //   and how many
    bool from_file;                                  // the table came from base (else it was made up)
    uint32_t base_plays;                             // the games counter of base: the games since are this game's
    uint8_t disk[HISC_FILE_SIZE];                    // the file as a save finds it
    uint8_t entry[HISC_SIZE];                        // this game's new entry while a save merges
};
hisc_state H;

void alloc_table()
{
    if (hisc_file.hiscs)
        return;
    hisc_file.hiscs = (uint8_t *)pc_calloc(HISC_COUNT, HISC_SIZE);
    if (!hisc_file.hiscs) {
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
    dbg_printf("hisc_write(): %s not written: %s\n", hisc_file.hisc_path, pc_strerror(err));
    if (!H.write_failed_told)
        pc_tell_unsaved("high scores", hisc_file.hisc_path, err);
    H.write_failed_told = true;
}

// A file that is there but cannot be read: said once for each file.
void tell_unreadable(int err)
{
    dbg_printf("hisc_read(): %s not read: %s\n", hisc_file.hisc_path, pc_strerror(err));
    for (int i = 0; i < H.told_count; i++)
        if (!strcmp(H.told[i], hisc_file.hisc_path))
            return;
    if (H.told_count < TOLD_MAX)
        snprintf(H.told[H.told_count++], sizeof hisc_file.hisc_path, "%s", hisc_file.hisc_path);
    char path[512];
    fprintf(stderr,
            "zep: cannot read the high scores in %s (%s): playing with the default table, the file is left as it is\n",
            pc_path(hisc_file.hisc_path, 0, path, sizeof path), pc_strerror(err));
}

// The table and the games counter from the bytes of a file, whatever its
// layout.
int16_t parse(const uint8_t *buf, size_t len, uint32_t now, int16_t *slots)
{
    alloc_table();
    size_t at = 0;
    int16_t fmt = HISC_FMT_PLAIN;
    if (len >= HISC_SIG_SIZE && !memcmp(buf, sig_old, HISC_SIG_SIZE))
        fmt = HISC_FMT_QMB;
    else if (len >= HISC_SIG_SIZE && !memcmp(buf, sig_new, HISC_SIG_SIZE))
        fmt = HISC_FMT_SCRAMBLED;
    if (fmt != HISC_FMT_PLAIN)
        at = HISC_SIG_SIZE;
    const size_t rec = fmt == HISC_FMT_SCRAMBLED ? HISC_SIZE : HISC_OLD_SIZE;

    memset(hisc_file.hiscs, 0, HISC_COUNT * HISC_SIZE);
    int n = 0;
    for (; n < HISC_COUNT; n++) {
        uint8_t *e = hisc_entry(n);
        size_t got = len - at < rec ? len - at : rec;
        memcpy(e, buf + at, got);
        at += got;
        if (fmt == HISC_FMT_SCRAMBLED)
            hisc_scramble(e, (uint16_t)got); // the key depends on the position only
        // A record cut short is not counted: its slot becomes a blank
        // entry below, the rest of what was read staying.
        if (got < rec)
            break;
    }
    hisc_file.hisc_plays = 0;
    if (len - at >= 8) {
        uint32_t a = hisc_get32(buf + at), b = hisc_get32(buf + at + 4);
        hisc_file.hisc_plays = a == b ? a : 0;
    }
    for (int i = n; i < HISC_COUNT; i++)
        blank_entry(i, now);
    if (slots)
        *slots = (int16_t)n;
    return fmt;
}

// The table as this program writes it: the signature, each record
// scrambled on its own, the counter twice.
void to_file_image(uint8_t *out)
{
    memcpy(out, sig_new, HISC_SIG_SIZE);
    uint8_t *rec = out + HISC_SIG_SIZE;
    for (int i = 0; i < HISC_COUNT; i++, rec += HISC_SIZE) {
        memcpy(rec, hisc_entry(i), HISC_SIZE);
        hisc_scramble(rec, HISC_SIZE);
    }
    hisc_put32(rec, hisc_file.hisc_plays);
    hisc_put32(rec + 4, hisc_file.hisc_plays);
}

// The default table when there is no file to read.  The bytes it does not
// set keep what the table held, so switching modes carries the extra
// texts over.
void default_table(uint32_t now)
{
    int32_t score = hisc_file.hisc_dflt_top;
    for (int i = 0; i < HISC_COUNT; i++) {
        uint8_t *e = hisc_entry(i);
        e[HISC_NAME] = 0;
        hisc_put32(e + HISC_TIME, now);
        hisc_put32(e + HISC_SCORE, (uint32_t)score);
        hisc_put16(e + HISC_WAVE, 1);
        // In 64 bits, so that no step can wrap below the minimum.
        int64_t next = (int64_t)score - hisc_file.hisc_dflt_step;
        score = next < hisc_file.hisc_dflt_min ? hisc_file.hisc_dflt_min : (int32_t)next;
    }
}

// Sorts the table and replaces the file with it, the new file complete
// before it takes the old one's place.
void write_whole()
{
    sort_table();
    // The new file goes beside the old one and replaces it only when it is
    // whole: a full disk or a crash half-way must not cost every score.
    static uint8_t image[HISC_FILE_SIZE];
    to_file_image(image);
    FILE *f = pc_save_open(hisc_file.hisc_path);
    if (!f) {
        tell_write_failed(errno);
        return;
    }
    // A short write shows as an error of the stream: the commit then keeps
    // the old file.
    fwrite(image, 1, sizeof image, f);
    if (pc_save_commit(f) != 0) {
        tell_write_failed(errno);
        return;
    }
    memcpy(H.base, image, sizeof image);
    H.base_len = sizeof image;
    H.from_file = true;
    H.base_plays = hisc_file.hisc_plays;
}

// A save, under the file's lock.  When the file is no longer what this
// game read (another game saved meanwhile, or made the missing file), it
// is read again and this game's own changes go into it: the games counted
// since, and a new entry, ranked into the table as the file has it now.
// only_create: the table is a made-up one for a missing file, and a file
// that has turned up is taken as it is.
void save(bool only_create)
{
    int lock = pc_lock(hisc_file.hisc_path);
    size_t len;
    int err = pc_read_file(hisc_file.hisc_path, H.disk, sizeof H.disk, &len);
    if (err != 0 && err != ENOENT) {
        tell_unreadable(err); // the file stays as it is
        pc_unlock(lock);
        return;
    }
    bool entered = hisc_file.hisc_new_entry;
    hisc_file.hisc_new_entry = 0;
    bool same = err == ENOENT || (H.from_file && len == H.base_len && !memcmp(H.disk, H.base, len));
    if (!same) {
        uint32_t games = hisc_file.hisc_plays - H.base_plays; // wraps as the counter does
        if (entered)
            memcpy(H.entry, hisc_entry(HISC_COUNT - 1), HISC_SIZE);
        parse(H.disk, len, (uint32_t)pc_time(), nullptr);
        memcpy(H.base, H.disk, len);
        H.base_len = len;
        H.from_file = true;
        H.base_plays = hisc_file.hisc_plays;
        if (only_create) {
            dbg_printf("hisc_read(): %s was made meanwhile\n", hisc_file.hisc_path);
            pc_unlock(lock);
            return;
        }
        dbg_printf("hisc_write(): %s changed meanwhile: %lu games and %s added to it\n", hisc_file.hisc_path,
                   (unsigned long)games, entered ? "the new entry" : "no entry");
        hisc_file.hisc_plays += games;
        if (entered && (int32_t)hisc_get32(H.entry + HISC_SCORE) > hisc_score(HISC_COUNT - 1))
            memcpy(hisc_entry(HISC_COUNT - 1), H.entry, HISC_SIZE);
    }
    write_whole();
    pc_unlock(lock);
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
    // Nothing past the longest layout's end is ever looked at.
    static uint8_t buf[HISC_FILE_SIZE];
    size_t len = fread(buf, 1, sizeof buf, f);
    return parse(buf, len, now, slots);
}

void hisc_read()
{
    const uint32_t now = (uint32_t)pc_time();
    if (hisc_file.hisc_dflt_top == 0) {
        hisc_file.hisc_dflt_top = FALLBACK_TOP;
        hisc_file.hisc_dflt_step = FALLBACK_STEP;
        hisc_file.hisc_dflt_min = FALLBACK_MIN;
    }
    alloc_table();
    hisc_file.hisc_new_entry = 0;
    size_t len;
    int err = pc_read_file(hisc_file.hisc_path, H.base, sizeof H.base, &len);
    if (err == 0) {
        int16_t slots;
        int16_t fmt = parse(H.base, len, now, &slots);
        H.base_len = len;
        H.from_file = true;
        H.base_plays = hisc_file.hisc_plays;
        if (fmt != HISC_FMT_SCRAMBLED || slots < HISC_COUNT)
            dbg_printf("hisc_read(): %s: layout %d, %d records\n", hisc_file.hisc_path, fmt, slots);
        return;
    }
    default_table(now);
    H.from_file = false;
    H.base_plays = hisc_file.hisc_plays;
    // Only a file that is not there is made: one that cannot be read is
    // still the player's.
    if (err == ENOENT)
        save(true);
    else
        tell_unreadable(err);
}

void hisc_enter(const char *name, int32_t score, uint16_t wave)
{
    uint8_t *e = hisc_entry(HISC_COUNT - 1);
    hisc_putstr(e + HISC_NAME, name, HISC_NAME_SIZE);
    hisc_putstr(e + HISC_EXTRA, "", HISC_EXTRA_SIZE);
    hisc_put32(e + HISC_SCORE, (uint32_t)score);
    hisc_put16(e + HISC_WAVE, wave);
    hisc_putstr(e + HISC_USERID, hisc_userid(), HISC_USERID_SIZE);
    hisc_putstr(e + HISC_RESERVED, "", HISC_RESERVED_SIZE);
    hisc_put32(e + HISC_TIME, (uint32_t)pc_time());
    hisc_file.hisc_new_entry = 1;
    pc_record_name(name);
}

void hisc_write()
{
    save(false);
}

void hisc_open()
{
    alloc_table();
    if (!hisc_file.hisc_path[0])
        snprintf(hisc_file.hisc_path, sizeof hisc_file.hisc_path, "%s", "zep.dat");
    hisc_read();
    hisc_hall_state.hisc_showwave = 1; // the hall shows the waves of a file newly opened
}
