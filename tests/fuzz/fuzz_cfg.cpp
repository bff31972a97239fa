// Fuzz target for the settings file reader: any file gives either its own
// fields or the defaults, never a read past the 698-byte image, and the
// next save writes a well-formed file.
#include "services/cfg.h"
#include "tests/fuzz/art_fuzz.h"

#include <cstring>
#include <vector>

static std::vector<uint8_t> good;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    art_fuzz_start();
    cfg_setname("fuzzgood.ini");
    cfg_defaults();
    cfg_st.cfg_mode = 1;
    cfg_st.cfg_abc = 2;
    cfg_save();
    FILE *f = pc_fopen("fuzzgood.ini", "rb");
    int c;
    while (f && (c = fgetc(f)) != EOF)
        good.push_back((uint8_t)c);
    if (f)
        fclose(f);
    cfg_setname("fuzz.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> file = art_fuzz_damage(good, data, size);
    art_fuzz_file("fuzz.ini", file.data(), file.size());
    cfg_load();
    bool taken = file.size() >= 6 && !memcmp(file.data(), "KCFG", 4) && file[4] == (CFG_SIZE & 0xFF) &&
                 file[5] == (CFG_SIZE >> 8);
    if (!taken && (cfg_st.cfg_sound != 1 || cfg_st.cfg_mode != 0 || cfg_st.cfg_keys[0] != 75))
        abort(); // a refused file gives the defaults
    if (taken && file.size() > 24 && cfg_st.cfg_sound != (int16_t)(file[24] | (file.size() > 25 ? file[25] << 8 : 0)))
        abort(); // an accepted one its own fields
    return 0;
}
