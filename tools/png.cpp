// png.cpp - the tool's PNG files: indexed pictures read through libpng,
// written through the renderer's indexed writer.
#include "tools/tool.h"

#include "platform/render.h"

#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

// Accepts only palette PNGs and reads them as one index byte per pixel plus a 768-byte RGB
// palette; pal_count keeps the file's own number of entries, and any entries past it stay zero.
bool png_read_indexed(const char *path, tool_image *img)
{
    png_image im;
    memset(&im, 0, sizeof im);
    im.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&im, path)) {
        fprintf(stderr, "%s: %s\n", path, im.message);
        return false;
    }
    if (!(im.format & PNG_FORMAT_FLAG_COLORMAP)) {
        fprintf(stderr, "%s: not an indexed (palette) PNG\n", path);
        png_image_free(&im);
        return false;
    }
    // Asking for RGB colormap output makes libpng write a 1-byte index per pixel and 3 bytes per
    // palette entry.
    im.format = PNG_FORMAT_RGB_COLORMAP;
    img->w = (int)im.width;
    img->h = (int)im.height;
    img->pix.assign((size_t)img->w * img->h, 0);
    img->pal.assign(768, 0);
    img->pal_count = (int)im.colormap_entries;
    // A row stride of 0 lets libpng use the packed width, matching the w * h pixel buffer.
    if (!png_image_finish_read(&im, nullptr, img->pix.data(), 0, img->pal.data())) {
        fprintf(stderr, "%s: %s\n", path, im.message);
        png_image_free(&im);
        return false;
    }
    return true;
}

bool png_write_indexed(const char *path, const tool_image &img)
{
    FILE *f = fopen(path, "wb");
    if (!f) {
        perror(path);
        return false;
    }
    // The palette is copied and padded to 768 bytes, so the writer always gets 256 entries even
    // from a shorter palette.
    std::vector<uint8_t> pal(img.pal);
    pal.resize(768);
    bool ok = render_write_png_indexed(f, img.w, img.h, img.pix.data(), pal.data());
    // fclose is checked too, because buffered data may fail to reach the disk only when the file
    // is closed.
    if (fclose(f) != 0 || !ok) {
        fprintf(stderr, "%s: cannot write PNG\n", path);
        return false;
    }
    return true;
}

bool png_write_rgba(const char *path, int w, int h, const uint8_t *rgba)
{
    png_image im;
    memset(&im, 0, sizeof im);
    im.version = PNG_IMAGE_VERSION;
    im.width = (png_uint_32)w;
    im.height = (png_uint_32)h;
    im.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&im, path, 0, rgba, 0, nullptr)) {
        fprintf(stderr, "%s: %s\n", path, im.message);
        return false;
    }
    return true;
}

// For example, 63 becomes 63 * 255 / 63 = 255 where a shift would give 252, and 32 becomes 8160 /
// 63 = 129.
void pal6_to_8(const uint8_t *in6, uint8_t *out8)
{
    // 63 must come out as 255, so scale rather than shift.
    for (int i = 0; i < 768; i++)
        out8[i] = (uint8_t)((in6[i] & 63) * 255 / 63);
}

// Dropping the low two bits undoes pal6_to_8 for every 6-bit value: 255 >> 2 = 63 and 129 >> 2 =
// 32.
void pal8_to_6(const uint8_t *in8, uint8_t *out6)
{
    for (int i = 0; i < 768; i++)
        out6[i] = (uint8_t)(in8[i] >> 2);
}
