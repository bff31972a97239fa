// cfg.h - the player's settings file ("zep.ini"), 698 bytes of tagged
// chunks mirrored in memory.  Other modules change the fields directly and
// call cfg_save.
#pragma once
#include <cstdint>
#include <cstdio>

enum { CFG_SIZE = 698 };

// The settings in memory.
struct cfg_state {
    uint8_t kcfg[CFG_SIZE] = {}; // the file's image, uninterpreted bytes kept
    int16_t cfg_sound = 0;       // 1 sound on, 0 off
    uint8_t cfg_mode = 0;        // 0 Classic, 1 Extended
    int16_t cfg_abc = 0;         // the title screen's A, B, C choice
    int16_t cfg_keys[6] = {};    // first key set (scan codes)
    int16_t cfg_keys2[6] = {};   // second key set
};
extern cfg_state cfg_st;

void cfg_setname(const char *name); // at start-up: "zep.ini"
void cfg_load();                    // defaults, then the file over them
void cfg_defaults();
void cfg_read();
// cfg_read and zeptool: kcfg and the fields from an open file.  Returns 1
// when its head made it a settings file, 0 when the defaults were taken.
int16_t cfg_read_file(FILE *f);
void cfg_save(); // after any change of a field
void cfg_stamp();
void cfg_default_keys();
