// icon_cmd.cpp - zeptool icon: a desktop icon from one of the game's
// sprites, enlarged by a whole factor with nearest-neighbour sampling (so
// every pixel of the sprite stays a crisp square) and centred on a square
// transparent canvas.  Palette index 0, the sprites' transparent colour,
// stays transparent.
#include "tools/tool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char icon_help[] = "usage: zeptool icon IN.png SIZE OUT.png\n"
                         "An indexed sprite PNG to a SIZE x SIZE RGBA PNG icon: the sprite enlarged by the\n"
                         "largest whole factor that fits, centred, index 0 transparent.\n";

constexpr int ICON_MAX = 1024; // the largest icon size a desktop asks for

} // namespace

int tool_icon(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "--help")) {
        fputs(icon_help, stdout);
        return 0;
    }
    char *end = nullptr;
    long size = argc == 4 ? strtol(argv[2], &end, 10) : 0;
    if (argc != 4 || !end || *end || size < 1 || size > ICON_MAX) {
        fputs(icon_help, stderr);
        return 2;
    }
    tool_image img;
    if (!png_read_indexed(argv[1], &img))
        return 1;
    int side = img.w > img.h ? img.w : img.h;
    if (side < 1 || side > size) {
        fprintf(stderr, "%s: %d x %d does not fit a %ld-pixel icon\n", argv[1], img.w, img.h, size);
        return 1;
    }
    int k = (int)size / side;
    int x0 = ((int)size - img.w * k) / 2, y0 = ((int)size - img.h * k) / 2;
    std::vector<uint8_t> rgba((size_t)size * size * 4, 0);
    for (int y = 0; y < img.h * k; y++)
        for (int x = 0; x < img.w * k; x++) {
            uint8_t p = img.pix[(size_t)(y / k) * img.w + x / k];
            if (p == 0)
                continue;
            uint8_t *o = &rgba[((size_t)(y0 + y) * size + (x0 + x)) * 4];
            memcpy(o, &img.pal[(size_t)p * 3], 3);
            o[3] = 255;
        }
    return png_write_rgba(argv[3], (int)size, (int)size, rgba.data()) ? 0 : 1;
}
