// emm.h - expanded memory, where an EMS driver is present.
//
// A thin, checked layer over the LIM EMS driver in vector 67h.  It finds
// the driver, hands out and maps 16 KiB pages and remembers which handles
// this program allocated, so that the exit gives back every one of them
// that is not marked permanent.  Misuse (no driver, a driver too old for
// the call, a handle that is not ours, freeing a permanent handle) ends
// the program with abcode 130 and a clue.  A driver that refuses a request
// is not fatal: its status stays in emm_last_status and the calls that
// return a value return -1 (0 for emm_total_handles).
#pragma once
#include <cstdint>

// Start-up (init_initonce), once: finds the driver and, with one, queries
// it, puts emm_cleanup on the exit list and installs the Ctrl-Break guard.
// Without a driver it returns quietly.
void emm_initialize();
// 1 when emm_initialize ran and found a driver.  The shell asks before it
// parks the screen in expanded memory.
int16_t emm_available();
// The status (AH) of the most recent driver call, 0 for success.
uint8_t emm_last_status();

// Driver calls; the INT 67h function and the version needed are given.
void emm_status();                                          // 40h, 3.0: the driver's own state
void emm_frame();                                           // 41h, 3.0: the page frame's segment
void emm_pages();                                           // 42h, 3.0: free and total pages
int16_t emm_alloc(uint16_t pages);                          // 43h, 3.0: a handle, -1 on failure
void emm_map(uint16_t handle, uint8_t phys, uint16_t page); // 44h, 3.0: logical page to physical 0..3
int16_t emm_free(uint16_t handle);                          // 45h, 3.0: nonzero on failure
int16_t emm_version();                                      // 46h: version in BCD (40h = 4.0), -1 on failure
void emm_savemap(uint16_t handle);                          // 47h, 3.0
void emm_restoremap(uint16_t handle);                       // 48h, 3.0
int16_t emm_handles();                                      // 4Bh, 3.0: open handles, -1 on failure
int16_t emm_handle_pages(uint16_t handle);                  // 4Ch, 3.0: its pages, -1 on failure
// 4Dh, 3.0: a handle word and a page-count word for each open handle (room
// for 255 pairs); the number of handles, -1 on failure.
int16_t emm_all_pages(uint16_t *pairs);
void emm_getmap(void *buffer);                           // 4Eh/00h, 3.2: buffer of emm_mapsize bytes
void emm_setmap(const void *buffer);                     // 4Eh/01h, 3.2
void emm_swapmap(const void *source, void *destination); // 4Eh/02h, 3.2: sets source, keeps the old map
int16_t emm_mapsize();                                   // 4Eh/03h, 3.2: bytes of a map, -1 on failure
int16_t emm_realloc(uint16_t handle, uint16_t pages);    // 51h, 4.0: nonzero on failure
uint16_t emm_total_handles();                            // 54h/02h, 4.0: handles the driver has, 0 on failure

// No driver call.
uint8_t *emm_frame_ptr(uint8_t n); // physical page n (0..3) of the frame; null if the frame is not memory
void emm_keep(uint16_t handle);    // an own handle becomes permanent: no emm_free, kept at exit
void emm_unkeep(uint16_t handle);  // and back
void emm_adopt(uint16_t handle);   // a handle from elsewhere (below 128): ours and permanent

// The exit routine: every own handle not marked permanent has its saved
// map restored and is freed; errors are ignored.
void emm_cleanup();
