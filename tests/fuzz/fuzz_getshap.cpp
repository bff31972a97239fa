// Fuzz target for the shape archive library: a damaged index and data file
// must end in the library's failure, never in a crash or a read past a
// buffer, and whatever loads must unpack within its destination.
#include "art/getshap.h"
#include "tests/fuzz/art_fuzz.h"

#include <vector>

static std::vector<uint8_t> good;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    art_fuzz_start();
    good = art_fuzz_good_archive(0);
    return 0;
}

static void run(const char *first)
{
    int16_t h = 0;
    getshap(GSC_LOAD, "fz", &h);
    static std::vector<uint8_t> dst(32767);
    for (int i = 0; i < getshap_count(h) && i < 64; i++)
        getshap(GSC_DECOMP_INDEX, (int)h, i, dst.data(), (int)dst.size());
    if (first) {
        getshap(GSC_DECOMP_NAME, (int)h, first, dst.data(), 100);
        void *p = nullptr;
        getshap(GSC_GETSHAP, &p, "fz", first);
        getshap(GSC_FREESHAP, p);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *raw, size_t rawsize)
{
    std::vector<uint8_t> in = art_fuzz_damage(good, raw, rawsize);
    const uint8_t *data = in.data();
    size_t size = in.size();
    art_fuzz_archive("fz", data, size);
    // The name of the first index line, if there is one.
    static char first[100];
    const char *name = nullptr;
    size_t n = size >= 2 ? (size_t)(data[0] | data[1] << 8) : 0;
    size_t k = 0;
    for (; k < n && k + 2 < size && k < sizeof first - 1 && data[2 + k] != ':' && data[2 + k] != '\n'; k++)
        first[k] = (char)data[2 + k];
    first[k] = 0;
    if (k)
        name = first;

    std::jmp_buf jb;
    art_fail_st.art_fail_trap = &jb;
    if (!setjmp(jb))
        run(name);
    art_fail_st.art_fail_trap = nullptr;
    for (int h = 0; h < GSC_HANDLES; h++)
        getshap(GSC_FREE, h);
    return 0;
}
