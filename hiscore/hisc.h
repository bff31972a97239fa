// hisc.h - the score file of each game mode ("zep.dat" Extended,
// "zepc.dat" Classic) with its table of the 100 best.  The hall of fame,
// which shows it, is hall.h.
//
// The table is 100 records of 200 bytes, best first, laid out in memory
// exactly as in the file (numbers little-endian, texts zero-terminated
// inside their fields).  A file this program writes is the signature
// "ZAZAVIZ" 1Ah, the 100 records each scrambled on its own, and the games
// counter twice: 20016 bytes.  Older files ("QMBHISC" 1Ah, or no signature
// at all) hold plain 92-byte records and are read as well.
#pragma once
#include <cstdint>
#include <cstdio>

// The record.
enum {
    HISC_SCORE = 0, // signed 32-bit; compared signed, shown unsigned
    HISC_TIME = 4,  // calendar seconds of the entry, unsigned 32-bit
    HISC_WAVE = 8,  // unsigned 16-bit, the wave the game reached
    HISC_NAME = 10, // the player's name
    HISC_NAME_SIZE = 31,
    HISC_EXTRA = 41, // "Extra Information" of the printed listing
    HISC_EXTRA_SIZE = 51,
    HISC_USERID = 92, // login name of whoever made the entry
    HISC_USERID_SIZE = 31,
    HISC_RESERVED = 123, // written as an empty text
    HISC_RESERVED_SIZE = 77,
    HISC_SIZE = 200,
    HISC_OLD_SIZE = 92, // what an older file holds of a record (up to the user ID)
    HISC_COUNT = 100,
    HISC_SIG_SIZE = 8,
    HISC_FILE_SIZE = HISC_SIG_SIZE + HISC_COUNT * HISC_SIZE + 8,
};

// The layouts hisc_read_file recognises.
enum {
    HISC_FMT_SCRAMBLED = 1, // "ZAZAVIZ" 1Ah, 200-byte scrambled records
    HISC_FMT_QMB = 2,       // "QMBHISC" 1Ah, 92-byte plain records
    HISC_FMT_PLAIN = 3,     // no signature: 92-byte plain records from byte 0
};

// The score file of the game mode in play, and its table.
struct score_file {
    uint8_t *hiscs = nullptr;   // HISC_COUNT records, null until hisc_open
    char hisc_path[81] = {};    // the current score file; "zep.dat" when empty
    uint32_t hisc_plays = 0;    // games played, kept in the file's trailer
    uint8_t hisc_new_entry = 0; // the last slot holds this game's new entry (hisc_enter), not yet saved
    int32_t hisc_dflt_top = 0;  // default table for a missing file: the best score,
    int32_t hisc_dflt_step = 0; //   the step down from one entry to the next,
    int32_t hisc_dflt_min = 0;  //   and the lowest score
};
// The one score file of the program, set by the game mode (mode_set) and
// read by the hall of fame, the tests and zeptool: one of the few pieces
// of state not handed down as an argument, since every screen of the hall
// works on it.
extern score_file hisc_file;

// Little-endian fields of a record.
inline uint32_t hisc_get32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline void hisc_put32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}
inline uint16_t hisc_get16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}
inline void hisc_put16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
// Record i of the table.
inline uint8_t *hisc_entry(int i)
{
    return hisc_file.hiscs + i * HISC_SIZE;
}
inline int32_t hisc_score(int i)
{
    return (int32_t)hisc_get32(hisc_entry(i) + HISC_SCORE);
}

// The mode switch and the hall of fame: allocates the table the first
// time, names "zep.dat" when no file is named, reads the file and turns the
// wave column on.
void hisc_open();
// The hall of fame at every outermost entry, and the printed listing: the
// table from the file named by hisc_path, or the default table built and
// written when there is no file.  A file that is there but cannot be read
// (no permission, an I/O error, not a regular file) gives the default
// table in memory only; that is said once on stderr.
void hisc_read();
// After a game and on Ctrl-W in the hall of fame: sorts the table (best
// first, equal scores keep their order) and replaces the file with it.  It
// does so under the file's lock; when another game has saved the file
// since this one read it, the table becomes the file's as it is now with
// this game's games added to its counter and its new entry (hisc_new_entry)
// ranked into it.  A file that cannot be read, or has no write permission,
// is left as it is; a file that cannot be written leaves the old one whole;
// the first failure of a run is said on stderr.
void hisc_write();
// The hall's name entry (operation 60): puts a new entry, name, score and
// wave, the user ID and the time now, into the last slot of the table,
// where the next hisc_write sorts it into place and saves it.
void hisc_enter(const char *name, int32_t score, uint16_t wave);
// hisc_read and zeptool: the table and the games counter from an open
// file, whatever its layout; slots the file does not fill become blank
// entries dated now.  Returns the HISC_FMT_ found; *slots (when not null)
// gets the number of whole records read.
int16_t hisc_read_file(FILE *f, uint32_t now, int16_t *slots);
// Scrambles count bytes in place, or unscrambles them: the same call does
// both, the key starting afresh at each call.
void hisc_scramble(uint8_t *p, uint16_t count);
// Stores text in a field of size bytes: cut to size - 1 characters, or
// followed by its zero and random bytes up to the end of the field.
void hisc_putstr(uint8_t *field, const char *text, uint16_t size);
// The login name of the player for a new entry: the first of "MAIL_NAME",
// "USER", "USERID", "UID", "NETID" that is set, else "<No ID>".
const char *hisc_userid();
// The screens, the listing and zeptool: a text field as something safe to
// print, whatever bytes a file put there.  Copies the text of the field
// (size bytes, a missing zero allowed) into out (size bytes), control
// characters shown as "?".
void hisc_text(const uint8_t *field, int size, char *out);
