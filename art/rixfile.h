// rixfile.h - full-screen pictures: LCR (every row its own LZSS stream,
// reached through a row table) and uncompressed ColoRIX RIX.
//
// Layout: bytes 0..2 "LCR" for the packed layout, anything else raw; width
// at 4 and height at 6 (16-bit, little-endian); the 768-byte palette
// (6-bit VGA values) at 10; the picture data at 778.  Raw: W * H bytes row
// by row.  LCR: H + 1 signed 32-bit offsets (row y spans table[y] up to
// table[y + 1]), then the rows.
//
// One picture is open at a time; rows are unpacked one at a time into a
// one-row buffer, so any rectangle reads without the whole picture in
// memory.  The title screen and the new game call, in this order,
// rixfile_open, rixfile_palette, rixfile_getrect, rixfile_close.
#pragma once
#include <cstdint>

// Opens a picture and reads its header (and the row table of an LCR).
// A missing file ends with abcode 30, a damaged one with 105.  Returns 0.
int16_t rixfile_open(const char *name);
// Copies the 768-byte palette; nothing when no picture is open.
void rixfile_palette(uint8_t *pal);
// The w x h rectangle at (x, y) as bare pixels, w bytes a row.  Places
// outside the picture read 0.
void rixfile_getrect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t *dst);
// The same as a VGASHAP: w and h first, the pixels 4 bytes in.
void rixfile_getshape(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t *dst);
// One pixel: LCR gives it signed (-128..127), raw as 0..255 or -1 past the
// end of the file.
int16_t getpixel(int16_t x, int16_t y);
// Closes the picture; nothing when none is open.
void rixfile_close();
// Size of the open picture (0 x 0 when closed), for the tools.
uint16_t rixfile_width();
uint16_t rixfile_height();

// Writers for the tools (host paths): a W x H picture with its 6-bit
// palette, as LCR or as raw RIX.  Return 0, or -1 with a message on stderr.
int rixfile_write_lcr(const char *path, uint16_t w, uint16_t h, const uint8_t *pixels, const uint8_t *pal6);
int rixfile_write_rix(const char *path, uint16_t w, uint16_t h, const uint8_t *pixels, const uint8_t *pal6);
