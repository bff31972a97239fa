// emsdrv.h - the expanded-memory board of the virtual PC and its driver
// (LIM EMS) behind vector 67h.  Nothing outside platform/ includes this but
// the tests: the program finds the driver by peeking at vector 67h and
// talks to it through pc_int86.
#pragma once
#include "platform/pc.h"

#include <cstddef>
#include <cstdint>

// Segment of the 64 KiB page frame: four 16 KiB physical pages.
constexpr uint16_t EMS_FRAME_SEG = 0xE000;

// Boot: fits the board as ZEP_EMS (unset or 40: version 4.0, 32:
// version 3.2, 0: none) and ZEP_EMS_PAGES (total 16 KiB pages, 256 when
// unset) say.  A bad value ends the process with a message and status 2.
void emsdrv_start();

// Tests: refits the board with a driver reporting version (BCD, 0 for no
// driver at all) and pages pages in all.  Every handle is closed and the
// frame cleared.
void emsdrv_setup(uint8_t version, uint16_t pages);
// Tests: the next map call (function 44h) fails with this status and maps
// nothing, the way a board with a failing page register would.
void emsdrv_fail_next_map(uint8_t status);
// Tests: the same for the map call after the next maps ones.
void emsdrv_fail_map_after(int maps, uint8_t status);
// Tests: handles open on the board, handle 0 (the system's) included.
int emsdrv_open_handles();
