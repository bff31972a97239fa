// lcr_cmd.cpp - zeptool lcr: full-screen pictures from indexed PNGs and
// back.  The PNG's palette becomes the picture's 6-bit VGA palette (each
// 8-bit value shifted right by two); a decoded picture gets it back scaled
// to 8 bits.  Decoding reads through the game's own picture reader.
#include "tools/tool.h"

#include "art/rixfile.h"
#include "tools/art_io.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char lcr_help[] =
    "usage: zeptool lcr encode [--rix] IN.png OUT.lcr   indexed PNG to an LCR (or raw RIX) picture\n"
    "       zeptool lcr decode IN OUT.png               LCR or RIX picture to an indexed PNG\n"
    "The game's pictures are 320x200.  Each LCR row is its own LZSS stream.\n";

} // namespace

namespace {

// Bundles the input path and the output image into one object, because tool_guarded hands its
// callback a single void pointer.
struct decode_job {
    const char *in;
    tool_image *img;
};

// All rixfile_ calls work on the picture opened by rixfile_open, so each return path ends with
// rixfile_close; a refused picture is reported back to tool_lcr as a zero width and height.
void decode_picture(void *arg)
{
    decode_job *j = (decode_job *)arg;
    rixfile_open(j->in);
    uint8_t pal6[768];
    rixfile_palette(pal6);
    j->img->w = rixfile_width();
    j->img->h = rixfile_height();
    // The product is formed in long so it cannot overflow int; for example 5000 x 4000 is
    // 20,000,000 pixels, above the 16,777,216 limit, so both sides are zeroed and tool_lcr reports
    // the picture.
    if ((long)j->img->w * j->img->h > 16L * 1024 * 1024) {
        j->img->w = j->img->h = 0;
        rixfile_close();
        return;
    }
    // The pixel and palette buffers are sized before the per-side check below, so a too-wide
    // picture still returns with its dimensions and palette set.
    j->img->pix.assign((size_t)j->img->w * j->img->h, 0);
    j->img->pal.assign(768, 0);
    j->img->pal_count = 256;
    pal6_to_8(pal6, j->img->pal.data());
    // rixfile_getrect takes 16-bit signed sizes; a 40000 x 100 picture passes the pixel-count
    // limit but stops here, and tool_lcr then rejects it by its side check.
    if (j->img->w > 32767 || j->img->h > 32767) {
        rixfile_close();
        return;
    }
    // Reads the whole picture from its top-left corner into pix, row by row, w bytes per row.
    rixfile_getrect(0, 0, (int16_t)j->img->w, (int16_t)j->img->h, j->img->pix.data());
    rixfile_close();
}

} // namespace

int tool_lcr(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "--help")) {
        fputs(lcr_help, stdout);
        return 0;
    }
    // "--help" as the second argument prints the help for either verb.
    if (argc >= 3 && !strcmp(argv[2], "--help")) {
        fputs(lcr_help, stdout);
        return 0;
    }
    if (argc >= 4 && !strcmp(argv[1], "encode")) {
        // The flag counts only as the second argument with exactly five arguments; any other
        // five-argument form fails the count check just below.
        bool rix = argc == 5 && !strcmp(argv[2], "--rix");
        if (argc != (rix ? 5 : 4)) {
            fputs(lcr_help, stderr);
            return 2;
        }
        // The input and output are always the last two arguments, so the optional flag does not
        // move them.
        const char *in = argv[argc - 2], *out = argv[argc - 1];
        tool_image img;
        if (!png_read_indexed(in, &img))
            return 1;
        // The writers take the width and height as 16-bit unsigned values, so a larger side would
        // be cut short.
        if (img.w > 65535 || img.h > 65535) {
            fprintf(stderr, "%s: too big\n", in);
            return 1;
        }
        // Any other size is still encoded; this only warns.
        if (img.w != 320 || img.h != 200)
            fprintf(stderr, "zeptool lcr: warning: %s is %dx%d; the game shows 320x200\n", in, img.w, img.h);
        uint8_t pal6[768];
        // png_read_indexed always sizes pal to 768 bytes, so all 256 entries are converted even
        // when the PNG holds fewer colours.
        pal8_to_6(img.pal.data(), pal6);
        int r = rix ? rixfile_write_rix(out, (uint16_t)img.w, (uint16_t)img.h, img.pix.data(), pal6)
                    : rixfile_write_lcr(out, (uint16_t)img.w, (uint16_t)img.h, img.pix.data(), pal6);
        if (r != 0)
            return 1;
        printf("%s: %dx%d %s\n", out, img.w, img.h, rix ? "RIX" : "LCR");
        return 0;
    }
    if (argc == 4 && !strcmp(argv[1], "decode")) {
        tool_image img;
        decode_job j{argv[2], &img};
        if (!tool_guarded(decode_picture, &j))
            return 1;
        // Catches both the zero size decode_picture uses to refuse a picture and a side that was
        // too large for rixfile_getrect.
        if (img.w == 0 || img.h == 0 || img.w > 32767 || img.h > 32767) {
            fprintf(stderr, "%s: a %dx%d picture cannot be written as PNG here\n", argv[2], img.w, img.h);
            return 1;
        }
        return png_write_indexed(argv[3], img) ? 0 : 1;
    }
    fputs(lcr_help, stderr);
    return 2;
}
