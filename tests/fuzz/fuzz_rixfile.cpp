// Fuzz target for the picture reader: any file read as an LCR or RIX
// picture ends in a clue and abcode or delivers its rectangles, never a
// crash or a read past the row buffer.
#include "art/rixfile.h"
#include "tests/fuzz/art_fuzz.h"

#include <vector>

static std::vector<uint8_t> good;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    art_fuzz_start();
    uint8_t pix[24 * 6], pal[768] = {};
    for (size_t i = 0; i < sizeof pix; i++)
        pix[i] = (uint8_t)(i / 5 % 4 ? i : 0);
    char path[1024];
    if (rixfile_write_lcr(pc_path("fzgood.lcr", 1, path, sizeof path), 24, 6, pix, pal) != 0)
        abort();
    good = art_fuzz_read("fzgood.lcr");
    return 0;
}

static void run()
{
    rixfile_open("fz.lcr");
    static uint8_t pal[768];
    rixfile_palette(pal);
    static std::vector<uint8_t> screen(VGA_BYTES + 4);
    rixfile_getrect(0, 0, 320, 200, screen.data());
    rixfile_getshape(-5, 190, 30, 20, screen.data());
    rixfile_getrect(300, 3, 40, 2, screen.data());
    (void)getpixel(1, 1);
    (void)getpixel(400, 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Odd first byte: damage a good LCR.  Even: the input as it is.
    std::vector<uint8_t> f = art_fuzz_damage(good, data, size);
    art_fuzz_file("fz.lcr", f.data(), f.size());
    std::jmp_buf jb;
    art_fail_st.art_fail_trap = &jb;
    if (!setjmp(jb))
        run();
    art_fail_st.art_fail_trap = nullptr;
    rixfile_close();
    return 0;
}
