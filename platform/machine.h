// machine.h - what the virtual PC's core and its two host backends share.
// Nothing outside platform/ includes this.
#pragma once
#include <cstddef>
#include <cstdint>

// Timing of the machine.
constexpr double PC_TICK_HZ = 1193182.0 / 65536.0; // BIOS tick, ~18.2 Hz
constexpr uint64_t PC_RETRACE_US = 14268;          // mode 13h's 70.086 Hz
constexpr uint64_t PC_RETRACE_ON_US = 1100;        // length of the retrace pulse

// Microseconds of machine time at which BIOS tick n begins.
uint64_t pc_tick_start_us(uint64_t n);

// Host input, queued by the backend or the script and delivered to the
// program at its next poll point.
enum pc_evkind : uint8_t {
    EV_SCAN,   // a scan byte for port 60h, raising IRQ 1
    EV_TEXT,   // a character typed (host text input), for the BIOS buffer
    EV_MOUSE,  // mouse moved: a = x pixel, b = y pixel of the 320 x 200 screen
    EV_BUTTON, // a = button (0 left, 1 right), b = down
    EV_CLOSE,  // the window closed
};
void pc_queue(pc_evkind kind, int a = 0, int b = 0);
// Queues the make (and prefix) bytes of a key given by its set-1 code
// (E0xx for grey keys).
void pc_queue_key(uint16_t code, bool down);

// State the backends read to draw and sound.
struct pc_view {
    uint8_t mode;         // 13h or 03h
    const uint8_t *vram;  // 64000 bytes of mode 13h
    const uint8_t *text;  // 4000 bytes, the colour text screen
    const uint8_t *dac;   // 768 bytes, 6-bit
    int cur_col, cur_row; // text cursor, 0-based
    bool cur_visible;
};
pc_view pc_get_view();
// Renders the display to 32-bit 0xAARRGGBB pixels; w x h is 320 x 200 for
// mode 13h and 640 x 400 for text mode.  buf holds at least 640 * 400.
void pc_render(uint32_t *buf, int *w, int *h, bool blink_on);
// Writes a PNG of the display; false on failure.
bool pc_write_shot(const char *path);
// Writes the 68769-byte dump of the machine.
bool pc_write_dump(const char *path);

// Script of input commands (ZEP_SCRIPT).  pc_script_load checks the whole
// file and ends the process with a message naming the line on an error.
void pc_script_load(const char *path);
// Machine time of the next script command, or UINT64_MAX when done.
uint64_t pc_script_next_us();
// Runs every command due at time now_us.
void pc_script_run(uint64_t now_us);
bool pc_script_active();
// The set-1 code of a key name of the script, 0 when unknown.
uint16_t pc_key_code(const char *name);

// The SDL backend.  sdl_init returns false (with a message) when no window
// can be opened.
bool sdl_init();
uint64_t sdl_now_us();
// Sleeps until machine time t_us or until host input arrives; queues what
// arrived and presents the display when it changed.
void sdl_wait(uint64_t t_us);
void sdl_poll();
void sdl_speaker(unsigned hz);
void sdl_quit();
