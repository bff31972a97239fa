// Fuzz target for the numbered-shape loader and the art lists: a damaged
// archive ends in a clue and abcode, never in a crash, a hang or a read
// past a buffer; a list that loads can be centred, trimmed and drawn from.
#include "art/loadat.h"
#include "gfx/shape.h"
#include "tests/fuzz/art_fuzz.h"

#include <vector>

static std::vector<uint8_t> good;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    art_fuzz_start();
    good = art_fuzz_good_archive(1);
    return 0;
}

static artlist list;

static void run()
{
    artlist_load("fz", &list);
    for (unsigned n = 0; n < list.count; n++) {
        SHAPE *s = list.shapes[n];
        if (!s || !list.has_hotspot)
            continue;
        shape_hotspot_center(s);
        list.shapes[n] = shape_autotrim(s, 0, 1);
    }
    (void)artlist_shape(&list, 5);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *raw, size_t rawsize)
{
    std::vector<uint8_t> in = art_fuzz_damage(good, raw, rawsize);
    const uint8_t *data = in.data();
    size_t size = in.size();
    art_fuzz_archive("fz", data, size);
    list = {};
    std::jmp_buf jb;
    art_fail_st.art_fail_trap = &jb;
    if (!setjmp(jb)) {
        run();
        art_fail_st.art_fail_trap = nullptr;
        artlist_free(&list);
        return 0;
    }
    // A failed load leaves the list half-filled and the loader open.
    if (list.shapes) {
        for (unsigned n = 0; n < list.count; n++)
            pc_free(list.shapes[n]);
        pc_free(list.shapes);
    }
    loadat_close();
    return 0;
}
