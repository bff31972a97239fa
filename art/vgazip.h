// vgazip.h - screen snapshots: a rectangle of the VGA screen with the whole
// palette, kept in memory while there is room and in a temporary file when
// memory is tight.  The hall of fame and the help viewer take a full-screen
// snapshot before they take over the display and restore it afterwards.
#pragma once
#include <cstdint>

// Saves the w x h rectangle at (x, y) (inside the 320 x 200 screen) and the
// palette.  Returns the handle, or null when a temporary file was needed
// and could not be created (or the rectangle is not on the screen).
uint8_t *vgazip_fast(int16_t x, int16_t y, int16_t w, int16_t h);
// Puts a snapshot back where it was taken, with its palette, and frees the
// handle (deleting its temporary file).  Null does nothing.  Every handle
// must be restored exactly once.
void vgazip_restore(uint8_t *handle);
