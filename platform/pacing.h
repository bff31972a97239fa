// pacing.h - when a host with a picture (the window, the page) presents
// and how it waits: a changed screen is shown at most once a retrace, and
// a wait sleeps until the machine's time comes or a changed screen that
// could not be shown yet may be.  The headless host has no picture and
// keeps no pace.  Nothing outside platform/ includes this.
#pragma once
#include "platform/machine.h"

#include <cstdint>

// What a host has shown, for the test whether to show again.
struct pacing {
    const pc_display *disp;   // what the machine shows
    pc_display shown;         // what was presented last (what render_changed compares)
    bool shown_valid;         // shown holds a presented display
    bool blink_on;            // text-mode blink phase shown last
    uint64_t next_present_us; // earliest time of the next present
};

// The host's side of a wait.
struct pacing_hooks {
    void (*poll)(pc_evqueue *q); // input into q, and the picture when due
    uint64_t (*now_us)();        // the host's clock
    // Whether the screen differs from what was shown, asked only when the
    // answer matters (comparing the screens is not free).
    bool (*changed)(uint64_t now);
    // Sleeps up to ms or until input comes, taking it into q; false when
    // the wait should go back to the machine at once.
    bool (*sleep)(int ms, pc_evqueue *q);
};

// Whether the display differs from what p shows at host time now.
bool pacing_changed(const pacing *p, uint64_t now);
// The host presents p's display at now: what it shows is remembered, and
// the blink phase to draw it in returned.
bool pacing_presented(pacing *p, uint64_t now);
// The host's wait_until: polls and sleeps until its clock reaches t.
void pacing_wait(const pacing *p, const pacing_hooks &h, uint64_t t, pc_evqueue *q);
