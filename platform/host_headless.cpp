// host_headless.cpp - the host without a window: a virtual clock that
// jumps to whatever time the program waits for, input from the script
// only, no sound.  Runs are deterministic and as fast as the CPU allows.
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/script.h"

namespace {

// The virtual host.
struct headless_state {
    uint64_t clock_us; // machine time
    bool keep_running; // a finished script does not close the machine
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

// Goes to the next script command when it comes before t (the machine
// calls again after delivering it), else to t.  A script that has run out
// closes the machine, as a user closes the window.
void wait_until(uint64_t t, pc_evqueue *q)
{
    uint64_t next = script_next_us();
    if (next <= t) {
        if (next > H.clock_us)
            H.clock_us = next;
        script_run(H.clock_us, q);
        return;
    }
    if (t > H.clock_us)
        H.clock_us = t;
    if (!script_active() && !H.keep_running)
        q->push(EV_CLOSE);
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
