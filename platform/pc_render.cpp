// pc_render.cpp - turns the machine's display into RGB pixels, for the
// window and for screenshots.
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/textfont.h"

#include <cstring>
#include <png.h>
#include <vector>

namespace {

// Scales a 6-bit DAC entry to 8 bits with full alpha, so 63 becomes 255 and 32 becomes 129
// (32*255/63, truncated).
uint32_t dac_rgb(const uint8_t *dac, int i)
{
    // 6-bit to 8-bit so that 63 is full white.
    uint32_t r = dac[i * 3] * 255u / 63u, g = dac[i * 3 + 1] * 255u / 63u, b = dac[i * 3 + 2] * 255u / 63u;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

} // namespace

// The buffer must hold 640 x 400 pixels. Mode 0x13 fills 320 x 200, and every other mode is drawn
// as text.
void pc_render(uint32_t *buf, int *w, int *h, bool blink_on)
{
    pc_view v = pc_get_view();
    if (v.mode == 0x13) {
        // Building the palette once makes each of the 64000 pixels a single lookup.
        uint32_t pal[256];
        for (int i = 0; i < 256; i++)
            pal[i] = dac_rgb(v.dac, i);
        for (int i = 0; i < 64000; i++)
            buf[i] = pal[v.vram[i]];
        *w = 320;
        *h = 200;
        return;
    }
    // Text mode: 80 x 25 cells of 8 x 16.
    *w = 640;
    *h = 400;
    for (int row = 0; row < 25; row++)
        for (int col = 0; col < 80; col++) {
            uint8_t ch = v.text[(row * 80 + col) * 2];
            uint8_t at = v.text[(row * 80 + col) * 2 + 1];
            // The attribute's low nibble is the foreground and bits 4-6 are the background. With
            // 0x9E, the foreground is 14, the background is 1, and the glyph blinks.
            uint32_t fg = dac_rgb(v.dac, at & 15), bg = dac_rgb(v.dac, (at >> 4) & 7);
            // Bit 7 hides the glyph in the off phase and leaves the background.
            bool hide = (at & 0x80) && !blink_on;
            for (int y = 0; y < 16; y++) {
                uint8_t bits = hide ? 0 : pc_textfont[ch][y];
                uint32_t *p = buf + (row * 16 + y) * 640 + col * 8;
                for (int x = 0; x < 8; x++)
                    p[x] = bits & (0x80 >> x) ? fg : bg;
            }
        }
    // The cursor fills scanlines 13 and 14 of its cell in that cell's foreground colour.
    if (v.cur_visible && blink_on && v.cur_row >= 0 && v.cur_row < 25) {
        uint8_t at = v.text[(v.cur_row * 80 + v.cur_col) * 2 + 1];
        uint32_t fg = dac_rgb(v.dac, at & 15);
        for (int y = 13; y < 15; y++)
            for (int x = 0; x < 8; x++)
                buf[(v.cur_row * 16 + y) * 640 + v.cur_col * 8 + x] = fg;
    }
}

bool pc_write_shot(const char *path)
{
    std::vector<uint32_t> px(640 * 400);
    int w, h;
    // Rendering with blink on makes blinking text and the cursor appear in the shot.
    pc_render(px.data(), &w, &h, true);
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (int i = 0; i < w * h; i++) {
        rgb[i * 3] = (uint8_t)(px[i] >> 16);
        rgb[i * 3 + 1] = (uint8_t)(px[i] >> 8);
        rgb[i * 3 + 2] = (uint8_t)px[i];
    }
    png_image im;
    // The libpng simplified API needs a zeroed structure before the version is set.
    memset(&im, 0, sizeof im);
    im.version = PNG_IMAGE_VERSION;
    im.width = (png_uint_32)w;
    im.height = (png_uint_32)h;
    im.format = PNG_FORMAT_RGB;
    // A stride of 0 lets libpng derive the row size from the width and format.
    return png_image_write_to_file(&im, path, 0, rgb.data(), 0, nullptr) != 0;
}
