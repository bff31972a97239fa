// Fuzz target for the file viewer: any file loads into lines of at most 255
// characters without line ends, fv_maxlen is the longest of them, and the
// viewer then scrolls it in a window of any size with every key without
// reading or writing outside its lines and the text screen.
#include "platform/pc.h"
#include "viewer/filevue.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Window sizes around the edges the viewer handles.
const int16_t fuzz_widths[] = {-300, -1, 0, 1, 2, 3, 4, 5, 6, 10, 79, 80, 81, 255, 256, 257, 1000};
const int16_t fuzz_heights[] = {-30, -1, 0, 1, 2, 3, 24, 25, 26, 40};

// Every key the viewer knows, and one it does not.
const int16_t fuzz_keys[] = {327, 328, 329, 331, 333, 335, 336, 337, 371, 372, 'x'};

struct fuzz_kbd {
    const uint8_t *keys; // the input's bytes pick the keys
    size_t left;         // keys still to hand out
    bool waiting;        // the viewer waits: the next key is there
    int w, h;            // the window, as the viewer uses it
};
fuzz_kbd K;

int max0(int v)
{
    return v > 0 ? v : 0;
}

// The window never leaves the text: a column before the first, or a first
// row past the last page, would show what is not there.
void check_window()
{
    if (fv_st.fv_left < 0 || fv_st.fv_left > max0(fv_st.fv_maxlen - K.w))
        abort();
    if (K.h > 0 && (fv_st.fv_top < 0 || fv_st.fv_top > max0(fv_st.fv_count - K.h)))
        abort();
}

int16_t fz_getkey()
{
    check_window();
    K.waiting = false;
    if (K.left == 0)
        return 27;
    K.left--;
    return fuzz_keys[*K.keys++ % (sizeof fuzz_keys / sizeof fuzz_keys[0])];
}

int16_t fz_kbhit()
{
    return K.waiting;
}

void fz_before_wait()
{
    K.waiting = true;
}

void check_lines()
{
    int longest = 0;
    for (int i = 0; i < fv_st.fv_count; i++) {
        size_t n = strlen(fv_st.fv_textstrs[i]);
        if (n > 255 || strpbrk(fv_st.fv_textstrs[i], "\r\n"))
            abort();
        if ((int)n > longest)
            longest = (int)n;
    }
    if (longest != fv_st.fv_maxlen || (fv_st.fv_count == 0) != (fv_st.fv_textstrs == nullptr))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("ZEP_VIDEO", "headless", 0);
    // Files land in a home of the fuzzer's own, never the user's.
    static char home[] = "/tmp/zep-fuzz.XXXXXX";
    if (!mkdtemp(home))
        abort();
    setenv("ZEP_HOME", home, 1);
    pc_start(0, nullptr);
    pc_keep_running();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *f = pc_fopen("fz.txt", "wb");
    if (!f)
        abort();
    fwrite(data, 1, size, f);
    fclose(f);

    filevue_load("fz.txt");
    check_lines();
    filevue_free();

    // The last bytes of the input choose the window and the keys.
    int16_t w = size > 0 ? fuzz_widths[data[size - 1] % (sizeof fuzz_widths / sizeof fuzz_widths[0])] : 80;
    int16_t h = size > 1 ? fuzz_heights[data[size - 2] % (sizeof fuzz_heights / sizeof fuzz_heights[0])] : 25;
    K = fuzz_kbd{data, size < 64 ? size : 64, false, w < 0 ? 0 : w > 256 ? 256 : w, h};
    filevue("fz.txt", w, h, fz_getkey, fz_kbhit, nullptr, nullptr, nullptr, fz_before_wait, nullptr);
    if (fv_st.fv_textstrs)
        abort();
    return 0;
}
