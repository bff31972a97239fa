// Fuzz target for the score file reader: any file, cut, damaged or foreign,
// reads into a table of 100 entries with a counter, never past a buffer,
// and the hall of fame draws whatever the table then holds.
//
// Input: the first byte picks the display toggles and the page; the rest
// is the file, or (with the first byte odd) edits to a good file.
#include "gfx/vdr.h"
#include "hiscore/hall.h"
#include "tests/fuzz/art_fuzz.h"

#include <cstring>
#include <vector>

static std::vector<uint8_t> good;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    art_fuzz_start();
    // A good file to damage: the default table, with texts in its fields.
    snprintf(hisc_file.hisc_path, sizeof hisc_file.hisc_path, "%s", "fuzzgood.dat");
    pc_remove(hisc_file.hisc_path);
    hisc_open();
    for (int i = 0; i < HISC_COUNT; i += 7) {
        hisc_putstr(hisc_entry(i) + HISC_NAME, "A player's name", HISC_NAME_SIZE);
        hisc_putstr(hisc_entry(i) + HISC_EXTRA, "extra", HISC_EXTRA_SIZE);
        hisc_putstr(hisc_entry(i) + HISC_USERID, "uid", HISC_USERID_SIZE);
    }
    hisc_write();
    FILE *f = pc_fopen(hisc_file.hisc_path, "rb");
    int c;
    while (f && (c = fgetc(f)) != EOF)
        good.push_back((uint8_t)c);
    if (f)
        fclose(f);
    snprintf(hisc_file.hisc_path, sizeof hisc_file.hisc_path, "%s", "fuzz.dat");
    vdr_to_screen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> file = art_fuzz_damage(good, data + 1, size - 1);
    art_fuzz_file(hisc_file.hisc_path, file.data(), file.size());
    hisc_read();

    // Every text field of every entry reads within its field.
    for (int i = 0; i < HISC_COUNT; i++) {
        char name[HISC_NAME_SIZE], extra[HISC_EXTRA_SIZE], id[HISC_USERID_SIZE];
        hisc_text(hisc_entry(i) + HISC_NAME, HISC_NAME_SIZE, name);
        hisc_text(hisc_entry(i) + HISC_EXTRA, HISC_EXTRA_SIZE, extra);
        hisc_text(hisc_entry(i) + HISC_USERID, HISC_USERID_SIZE, id);
        for (const char *s : {name, extra, id})
            for (; *s; s++)
                if ((uint8_t)*s < 32 || *s == 127)
                    abort();
    }

    // The hall's page as a nested call draws it: no browse loop, no key.
    hisc_hall_state.hisc_showwave = data[0] & 2;
    hisc_hall_state.hisc_showtime = data[0] & 4;
    hisc_hall_state.hisc_showid = data[0] & 8;
    hisc_hall_state.hisc_top = (int16_t)((data[0] >> 4) * 82 / 15);
    hisc_hall_state.hisc_lastscore = file.size() > 4 ? (int32_t)hisc_get32(file.data()) : 0;
    hisc_hall_state.hisc_depth = 1;
    hisc_hall(HISC_OP_SHOW);
    hisc_hall_state.hisc_depth = 0;
    return 0;
}
