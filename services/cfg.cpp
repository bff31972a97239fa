// cfg.cpp - the settings file.
//
// The file is a fixed layout of chunks, each a 4-letter tag and a length
// that counts its 6-byte head:
//   0 KCFG 698 (container)   6 VDEO 12     18 SOUN 16    34 KEY1 18
//   52 KEY2 18               70 MOUS 22    92 DIRS 406   498 FLAG 134
//   632 JOYS 66
// The fields the game uses are copied out of the image after a read and
// back into it before a save; every other byte goes back as it came.
//
// Another game may run at the same time and save its own switches: a save
// takes the file's lock, reads the file as it is then and writes back
// only what this game changed (sound, mode, the A/B/C choice) onto it.  A
// file that is there but cannot be read is never written over.
#include "services/cfg.h"

#include "platform/pc.h"
#include "services/dbg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

cfg_state cfg_st;

namespace {

char cfg_name[100] = "config.ini";

// What the file was known to hold, for telling this game's changes apart.
struct cfg_known {
    int16_t sound;   // cfg_sound as read or last saved
    uint8_t mode;    // cfg_mode
    int16_t abc;     // cfg_abc
    bool told_read;  // that the file cannot be read has been said
    bool told_write; // that it cannot be saved has been said
};
cfg_known C;

struct chunk {
    const char *tag;
    uint16_t off, len;
};
const chunk chunks[] = {{"KCFG", 0, 698}, {"VDEO", 6, 12},   {"SOUN", 18, 16},   {"KEY1", 34, 18}, {"KEY2", 52, 18},
                        {"MOUS", 70, 22}, {"DIRS", 92, 406}, {"FLAG", 498, 134}, {"JOYS", 632, 66}};

// Where the interpreted fields sit in the image.
enum { OFF_SOUND = 24, OFF_KEYS = 40, OFF_KEYS2 = 58, OFF_ABC = 80, OFF_MODE = 504 };

int16_t get16(const uint8_t *img, int off)
{
    return (int16_t)(img[off] | img[off + 1] << 8);
}

void put16(uint8_t *img, int off, int16_t v)
{
    img[off] = (uint8_t)(v & 0xFF);
    img[off + 1] = (uint8_t)((uint16_t)v >> 8);
}

int16_t get16(int off)
{
    return get16(cfg_st.kcfg, off);
}

void put16(int off, int16_t v)
{
    put16(cfg_st.kcfg, off, v);
}

void remember_fields()
{
    C.sound = cfg_st.cfg_sound;
    C.mode = cfg_st.cfg_mode;
    C.abc = cfg_st.cfg_abc;
}

void tell_unreadable(int err)
{
    dbg_printf("cfg_read(): %s not read: %s\n", cfg_name, pc_strerror(err));
    if (C.told_read)
        return;
    C.told_read = true;
    char path[512];
    fprintf(stderr, "zep: cannot read the settings in %s (%s): playing with the defaults, the file is left as it is\n",
            pc_path(cfg_name, 0, path, sizeof path), pc_strerror(err));
}

void fields_from_image()
{
    cfg_st.cfg_sound = get16(OFF_SOUND);
    cfg_st.cfg_abc = get16(OFF_ABC);
    cfg_st.cfg_mode = cfg_st.kcfg[OFF_MODE];
    for (int i = 0; i < 6; i++) {
        cfg_st.cfg_keys[i] = get16(OFF_KEYS + 2 * i);
        cfg_st.cfg_keys2[i] = get16(OFF_KEYS2 + 2 * i);
    }
}

void fields_to_image()
{
    put16(OFF_SOUND, cfg_st.cfg_sound);
    put16(OFF_ABC, cfg_st.cfg_abc);
    cfg_st.kcfg[OFF_MODE] = cfg_st.cfg_mode;
    for (int i = 0; i < 6; i++) {
        put16(OFF_KEYS + 2 * i, cfg_st.cfg_keys[i]);
        put16(OFF_KEYS2 + 2 * i, cfg_st.cfg_keys2[i]);
    }
}

} // namespace

void cfg_setname(const char *name)
{
    // A name that does not fit is cut rather than run past the buffer.
    snprintf(cfg_name, sizeof cfg_name, "%s", name);
}

void cfg_stamp()
{
    for (const chunk &c : chunks) {
        memcpy(cfg_st.kcfg + c.off, c.tag, 4);
        cfg_st.kcfg[c.off + 4] = (uint8_t)(c.len & 0xFF);
        cfg_st.kcfg[c.off + 5] = (uint8_t)(c.len >> 8);
    }
}

void cfg_default_keys()
{
    static const int16_t keys[6] = {75, 77, 72, 80, 56, 29};
    memcpy(cfg_st.cfg_keys, keys, sizeof keys);
}

void cfg_defaults()
{
    memset(cfg_st.kcfg, 0, sizeof cfg_st.kcfg);
    cfg_stamp();
    fields_from_image();
    cfg_default_keys();
    cfg_st.cfg_sound = 1;
    fields_to_image();
}

namespace {

// kcfg and the fields from the first len bytes of a file (a short file
// leaves zeros); 1 when its head made it a settings file, 0 when the
// defaults were taken.
int16_t take_image(const uint8_t *buf, size_t len)
{
    memset(cfg_st.kcfg, 0, sizeof cfg_st.kcfg);
    memcpy(cfg_st.kcfg, buf, len < sizeof cfg_st.kcfg ? len : sizeof cfg_st.kcfg);
    if (memcmp(cfg_st.kcfg, "KCFG", 4) != 0 || (uint16_t)get16(4) != CFG_SIZE) {
        cfg_defaults();
        return 0;
    }
    fields_from_image();
    return 1;
}

} // namespace

int16_t cfg_read_file(FILE *f)
{
    uint8_t buf[CFG_SIZE];
    size_t n = fread(buf, 1, sizeof buf, f); // a byte image, not a struct
    return take_image(buf, n);
}

void cfg_read()
{
    uint8_t buf[CFG_SIZE];
    size_t len;
    int err = pc_read_file(cfg_name, buf, sizeof buf, &len);
    if (err == 0)
        take_image(buf, len);
    else if (err != ENOENT)
        tell_unreadable(err); // the defaults stand
    remember_fields();
}

void cfg_load()
{
    pc_remove_stale_saves(cfg_name); // a killed game's half-done save
    cfg_defaults();
    cfg_read();
}

namespace {

// out: the file's bytes as cfg_read takes them, with this game's own
// changes on them (the fields that differ from what it last read or
// saved).  kcfg and the fields stay this game's.
void merge_onto(const uint8_t *file, size_t len, uint8_t *out)
{
    uint8_t mine[CFG_SIZE];
    memcpy(mine, cfg_st.kcfg, sizeof mine);
    take_image(file, len);
    if (get16(mine, OFF_SOUND) != C.sound)
        put16(OFF_SOUND, get16(mine, OFF_SOUND));
    if (get16(mine, OFF_ABC) != C.abc)
        put16(OFF_ABC, get16(mine, OFF_ABC));
    if (mine[OFF_MODE] != C.mode)
        cfg_st.kcfg[OFF_MODE] = mine[OFF_MODE];
    cfg_stamp();
    memcpy(out, cfg_st.kcfg, CFG_SIZE);
    memcpy(cfg_st.kcfg, mine, sizeof cfg_st.kcfg);
    fields_from_image();
}

} // namespace

void cfg_save()
{
    fields_to_image();
    cfg_stamp();
    int lock = pc_lock(cfg_name);
    uint8_t file[CFG_SIZE], out[CFG_SIZE];
    size_t len;
    int err = pc_read_file(cfg_name, file, sizeof file, &len);
    if (err != 0 && err != ENOENT) {
        tell_unreadable(err);
        pc_unlock(lock);
        return;
    }
    memcpy(out, cfg_st.kcfg, sizeof out);
    if (err == 0)
        merge_onto(file, len, out);
    // A new file replaces the old one only once it is whole: a full disk
    // or a crash half-way leaves the settings as they were.
    FILE *f = pc_save_open(cfg_name);
    bool saved = false;
    if (f) {
        fwrite(out, 1, sizeof out, f); // a short write fails the commit
        saved = pc_save_commit(f) == 0;
    }
    if (saved) {
        remember_fields();
    } else {
        int e = errno;
        dbg_printf("cfg_save(): %s not saved: %s\n", cfg_name, pc_strerror(e));
        if (!C.told_write)
            pc_tell_unsaved("settings", cfg_name, e);
        C.told_write = true;
    }
    pc_unlock(lock);
}
