// host_headless.cpp - the host without a window: a clock that jumps to
// whatever time the machine waits for, input from the script only, no
// sound.  Runs are deterministic and as fast as the CPU allows.
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/script.h"

namespace {

// The virtual host.
struct headless_state {
    uint64_t clock_us; // the host's time: where the machine last waited to
    bool keep_running; // a finished script does not close the machine
    bool closed;       // the close of a finished script is on its way
};

headless_state H;

bool open(const pc_display *)
{
    return true;
}

uint64_t now_us()
{
    return H.clock_us;
}

void poll(pc_evqueue *) {}

// No one to wait for.  A script that has run out closes the machine, as a
// user closes the window.
void wait_until(uint64_t t, pc_evqueue *q)
{
    if (t > H.clock_us)
        H.clock_us = t;
    if (!script_active() && !H.keep_running && !H.closed) {
        q->push(EV_CLOSE);
        H.closed = true;
    }
}

void speaker(uint64_t, uint16_t) {}

void quit(int, const char *)
{
    script_finish();
}

void title(const char *) {}

void pointer(bool) {}

void typing(bool) {}

} // namespace

const pc_host host_headless = {"headless", true, open, now_us, poll, wait_until, speaker, quit, title, pointer, typing};

void headless_keep_running()
{
    H.keep_running = true;
}
