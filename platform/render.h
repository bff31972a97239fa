// render.h - the display as a monitor shows it: RGB pixels for a window,
// PNG screenshots and the byte dump that tests compare.  Leaves: they read
// a display and call nothing else of the machine.
#pragma once
#include <cstdint>

struct pc_display;

// Renders d to 32-bit 0xAARRGGBB pixels; w x h is 320 x 200 for mode 13h
// and 640 x 400 (80 x 25 cells of 8 x 16) for text mode.  buf holds at
// least RENDER_MAX_PIXELS.
constexpr int RENDER_MAX_PIXELS = 640 * 400;
void render_display(const pc_display &d, uint32_t *buf, int *w, int *h, bool blink_on);
// Writes a PNG of d; false on failure.
bool render_write_shot(const pc_display &d, const char *path);
// Writes the 68769-byte dump: mode 13h memory, DAC, text screen, mode.
bool render_write_dump(const pc_display &d, const char *path);
// Writes the 4000 bytes of the monochrome screen.
bool render_write_mono(const pc_display &d, const char *path);
// Renders the monochrome screen as its green monitor showed it.
constexpr int RENDER_MONO_W = 640, RENDER_MONO_H = 400;
void render_mono(const pc_display &d, uint32_t *buf);
