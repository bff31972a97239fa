// render.h - the display as a monitor shows it: RGB pixels for a window,
// PNG screenshots and the byte dump that tests compare.  Leaves: they read
// a display and call nothing else of the machine.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

struct pc_display;

// Renders d to 32-bit 0xAARRGGBB pixels; w x h is 320 x 200 for mode 13h
// and 720 x 400 for text mode (80 x 25 cells of 9 x 16: the 8 x 16 glyphs
// of textfont.h and a ninth column, as a VGA shows text).  buf holds at
// least RENDER_MAX_PIXELS.
constexpr int RENDER_MAX_PIXELS = 720 * 400;
void render_display(const pc_display &d, uint32_t *buf, int *w, int *h, bool blink_on);
// Which pixels of a w x h picture of bpp-byte pixels differ between now
// and before: a bit a pixel, each row render_stride(w) words of changed;
// whether any does.  The window and the page ask it at each present to
// convert and scale only what changed.
bool render_changed_pixels(const uint8_t *now, const uint8_t *before, int w, int h, int bpp, uint64_t *changed);
constexpr int render_stride(int w)
{
    return (w + 63) / 64;
}
// Runs of changed pixels closer than this are taken as one: a few pixels
// more to convert and scale cost less than a run of their own.
constexpr int RENDER_RUN_GAP = 4;
// The first run of set bits in the w bits of a row at or after x, runs
// closer than RENDER_RUN_GAP joined: [*x0, *x1); false when none is left.
bool render_next_run(const uint64_t *bits, int w, int x, int *x0, int *x1);
// Changed pixels [x0, x1) of a row.
struct pixel_run {
    int x0, x1;
};
// The runs of changed pixels of a picture's rows, in order.
struct render_runs {
    std::vector<pixel_run> run; // every row's runs, the rows in turn
    std::vector<int> row;       // row y's runs are run[row[y]] up to run[row[y + 1]] (h + 1 of them)
};
// The runs (render_next_run) of h rows of w bits, rows render_stride(w)
// words apart, into runs.
void render_find_runs(const uint64_t *bits, int w, int h, render_runs *runs);
// The 256 colours of the DAC dac (DAC_BYTES) as render_display gives them.
void render_palette(const uint8_t *dac, uint32_t pal[256]);
// A host's picture from present to present (the window's, the page's):
// the display rendered as render_display does, and what changed since the
// previous render_update.
struct render_frame {
    std::vector<uint32_t> px;       // the picture, w x h (RENDER_MAX_PIXELS)
    int w = 0, h = 0;               // its size
    std::vector<uint64_t> bits;     // the pixels the last update changed, a bit each, rows of render_stride(w) words
    render_runs changed;            //   and their runs
    bool valid = false;             // the fields below hold the display last rendered
    uint8_t mode = 0;               //   its mode
    std::vector<uint8_t> vram, dac; //   in mode 13h its pixels and DAC
    std::vector<uint32_t> text_px;  //   in text mode the picture as it was
};
// Brings f up to d in blink phase blink_on; all: every pixel again (f's
// changed then covers the whole picture).  In mode 13h only the pixels whose
// byte changed are converted, all of them when the DAC changed; the text
// screen is rendered whole and compared.  Whether any pixel changed.
bool render_update(render_frame *f, const pc_display &d, bool blink_on, bool all);
// The text mode's blink phase (characters with the blink attribute and
// the cursor shown) at machine time now_us.
bool render_blink_phase(uint64_t now_us);
// Whether a monitor would now show d differently from shown, a copy of the
// display as it was last presented: the mode, the palette, the pixels, or
// in text mode the characters, the cursor and the blink phase.  The hosts
// ask it at each poll that could present, so it compares in place.
bool render_changed(const pc_display &shown, bool blink_shown, const pc_display &d, bool blink_now);
// Writes the screen as the machine holds it to the open file f as a PNG:
// in mode 13h a 320 x 200 indexed picture whose palette is the DAC (6-bit
// entries widened so that 63 is 255) and whose pixels are the bytes of
// video memory, in text mode the rendered 720 x 400 screen.  Leaves f
// open; false on failure.  The shot commands of scripts and F12 call it.
bool render_write_png(const pc_display &d, FILE *f);
// Writes a w x h picture of 8-bit indices pix with the 256-colour palette
// rgb (R, G, B bytes) to the open file f as an indexed PNG, indices as
// they are.  Leaves f open; false on failure.  render_write_png and the
// tool's pictures use it.
bool render_write_png_indexed(FILE *f, int w, int h, const uint8_t *pix, const uint8_t *rgb);
// A PNG of d (render_write_png) at path; false on failure.
bool render_write_shot(const pc_display &d, const char *path);
// F12 in the window: a PNG of d in the directory dir, in the first free
// file of "zep0001.png" to "zep9999.png" from number *next on (created
// exclusively, so an existing shot is never overwritten).  Returns the
// number used and sets *next past it, or 0 when every number is taken or
// the file cannot be written.
int render_save_screenshot(const pc_display &d, const char *dir, int *next);
// Writes the 68769-byte dump: mode 13h memory, DAC, text screen, mode.
bool render_write_dump(const pc_display &d, const char *path);
// Writes the 4000 bytes of the monochrome screen.
bool render_write_mono(const pc_display &d, const char *path);
// Renders the monochrome screen as its green monitor showed it, in cells
// of 9 x 16 as the colour text screen.
constexpr int RENDER_MONO_W = 720, RENDER_MONO_H = 400;
void render_mono(const pc_display &d, uint32_t *buf);
