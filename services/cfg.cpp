// cfg.cpp - the settings file.
//
// The file is a fixed layout of chunks, each a 4-letter tag and a length
// that counts its 6-byte head:
//   0 KCFG 698 (container)   6 VDEO 12     18 SOUN 16    34 KEY1 18
//   52 KEY2 18               70 MOUS 22    92 DIRS 406   498 FLAG 134
//   632 JOYS 66
// The fields the game uses are copied out of the image after a read and
// back into it before a save; every other byte goes back as it came.
#include "services/cfg.h"

#include "platform/pc.h"
#include "services/dbg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

uint8_t kcfg[CFG_SIZE];
int16_t cfg_sound;
uint8_t cfg_mode;
int16_t cfg_abc;
int16_t cfg_keys[6];
int16_t cfg_keys2[6];

namespace {

char cfg_name[100] = "config.ini";

struct chunk {
    const char *tag;
    uint16_t off, len;
};
const chunk chunks[] = {{"KCFG", 0, 698}, {"VDEO", 6, 12},   {"SOUN", 18, 16},   {"KEY1", 34, 18}, {"KEY2", 52, 18},
                        {"MOUS", 70, 22}, {"DIRS", 92, 406}, {"FLAG", 498, 134}, {"JOYS", 632, 66}};

// Where the interpreted fields sit in the image.
enum { OFF_SOUND = 24, OFF_KEYS = 40, OFF_KEYS2 = 58, OFF_ABC = 80, OFF_MODE = 504 };

int16_t get16(int off)
{
    return (int16_t)(kcfg[off] | kcfg[off + 1] << 8);
}

void put16(int off, int16_t v)
{
    kcfg[off] = (uint8_t)(v & 0xFF);
    kcfg[off + 1] = (uint8_t)((uint16_t)v >> 8);
}

void fields_from_image()
{
    cfg_sound = get16(OFF_SOUND);
    cfg_abc = get16(OFF_ABC);
    cfg_mode = kcfg[OFF_MODE];
    for (int i = 0; i < 6; i++) {
        cfg_keys[i] = get16(OFF_KEYS + 2 * i);
        cfg_keys2[i] = get16(OFF_KEYS2 + 2 * i);
    }
}

void fields_to_image()
{
    put16(OFF_SOUND, cfg_sound);
    put16(OFF_ABC, cfg_abc);
    kcfg[OFF_MODE] = cfg_mode;
    for (int i = 0; i < 6; i++) {
        put16(OFF_KEYS + 2 * i, cfg_keys[i]);
        put16(OFF_KEYS2 + 2 * i, cfg_keys2[i]);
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
        memcpy(kcfg + c.off, c.tag, 4);
        kcfg[c.off + 4] = (uint8_t)(c.len & 0xFF);
        kcfg[c.off + 5] = (uint8_t)(c.len >> 8);
    }
}

void cfg_default_keys()
{
    static const int16_t keys[6] = {75, 77, 72, 80, 56, 29};
    memcpy(cfg_keys, keys, sizeof keys);
}

void cfg_defaults()
{
    memset(kcfg, 0, sizeof kcfg);
    cfg_stamp();
    fields_from_image();
    cfg_default_keys();
    cfg_sound = 1;
    fields_to_image();
}

int16_t cfg_read_file(FILE *f)
{
    memset(kcfg, 0, sizeof kcfg);
    size_t n = fread(kcfg, 1, sizeof kcfg, f); // a byte image, not a struct
    (void)n;                                   // a short file leaves zeros
    if (memcmp(kcfg, "KCFG", 4) != 0 || (uint16_t)get16(4) != CFG_SIZE) {
        cfg_defaults();
        return 0;
    }
    fields_from_image();
    return 1;
}

void cfg_read()
{
    FILE *f = pc_fopen(cfg_name, "rb");
    if (!f)
        return;
    cfg_read_file(f);
    fclose(f);
}

void cfg_load()
{
    cfg_defaults();
    cfg_read();
}

void cfg_save()
{
    fields_to_image();
    cfg_stamp();
    // A new file replaces the old one only once it is whole: a full disk
    // or a crash half-way leaves the settings as they were.
    FILE *f = pc_save_open(cfg_name);
    bool saved = false;
    if (f) {
        fwrite(kcfg, 1, sizeof kcfg, f); // a short write fails the commit
        saved = pc_save_commit(f) == 0;
    }
    if (!saved)
        dbg_printf("cfg_save(): %s not saved: %s\n", cfg_name, strerror(errno));
}
