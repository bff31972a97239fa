// host.h - what the virtual PC asks of the computer it runs on.  One
// struct of operations, filled by the SDL host (a window, the host's clock)
// or the headless host (no window, a clock that jumps ahead whenever the
// machine waits).  The machine keeps its own time (machine.h) and only
// paces it by the host's clock.  Nothing outside platform/ includes this.
#pragma once
#include <cstdint>

struct pc_display;
struct pc_evqueue;

struct pc_host {
    const char *name; // "sdl", "web" or "headless"
    bool headless;    // no window: virtual clock, zone-free calendar

    // Opens the window (or nothing) to show d; false with a message on
    // stderr when it cannot.  The display stays valid for the whole run.
    bool (*open)(const pc_display *d);
    // The host's clock in microseconds since the window opened; a window
    // stops it while the game is paused in the background.
    uint64_t (*now_us)();
    // Takes the host's input into q and presents the display when it
    // changed, without waiting.
    void (*poll)(pc_evqueue *q);
    // Sleeps until the host's clock reaches t, taking input into q and
    // presenting the display meanwhile; may return earlier (the machine
    // then asks again).
    void (*wait_until)(uint64_t t, pc_evqueue *q);
    // From machine time `at` (machine_time_of_host turns the host's clock
    // into it), counted in clocks of the timer (PC_PIT_HZ a
    // second, whole BIOS ticks being 65536 of them), the speaker sounds the
    // square wave of timer divisor `divisor`, or nothing when it is 0.
    void (*speaker)(uint64_t at, uint16_t divisor);
    // The program ends with status: last look at the display, then close.
    // A failure in a window the user is looking at gets a message box with
    // the last text the program wrote (may be empty).
    void (*quit)(int status, const char *last_text);
    // The window's title says a state the picture does not show (null:
    // none).
    void (*title)(const char *status);
    // Whether the game draws its own mouse pointer now: the host's cursor
    // then stays out of the way over the picture.
    void (*pointer)(bool drawn);
    // Whether the program reads a line of typed text now (a name): a host
    // without keys of its own (a page on a phone) offers its on-screen
    // keyboard meanwhile.
    void (*typing)(bool on);
};

// The hosts.  pc_start picks one; zeptool always runs headless.
extern const pc_host host_headless;
extern const pc_host host_sdl; // only in programs that link the window
extern const pc_host host_web; // only in the browser's build, where it is the window
// The sound volume the player chose, 0 (silent) to 100 (full): ZEP_VOLUME
// or its line in "zep.conf", read when the window opens (100 while it is not open).  The
// window's audio reads it.
int host_volume();
// The headless host: whether a finished script closes the machine.
void headless_keep_running();
