// png.cpp - indexed PNG files through libpng, for the tool's pictures.
#include "tools/tool.h"

#include <cstdio>
#include <cstring>
#include <png.h>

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
    im.format = PNG_FORMAT_RGB_COLORMAP;
    img->w = (int)im.width;
    img->h = (int)im.height;
    img->pix.assign((size_t)img->w * img->h, 0);
    img->pal.assign(768, 0);
    img->pal_count = (int)im.colormap_entries;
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
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        fprintf(stderr, "%s: cannot write PNG\n", path);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)img.w, (png_uint_32)img.h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color plte[256];
    for (int i = 0; i < 256; i++) {
        plte[i].red = img.pal[i * 3];
        plte[i].green = img.pal[i * 3 + 1];
        plte[i].blue = img.pal[i * 3 + 2];
    }
    png_set_PLTE(png, info, plte, 256);
    png_write_info(png, info);
    for (int y = 0; y < img.h; y++)
        png_write_row(png, const_cast<png_bytep>(img.pix.data() + (size_t)y * img.w));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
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

void pal6_to_8(const uint8_t *in6, uint8_t *out8)
{
    // 63 must come out as 255, so scale rather than shift.
    for (int i = 0; i < 768; i++)
        out8[i] = (uint8_t)((in6[i] & 63) * 255 / 63);
}

void pal8_to_6(const uint8_t *in8, uint8_t *out6)
{
    for (int i = 0; i < 768; i++)
        out6[i] = (uint8_t)(in8[i] >> 2);
}
