// pacing.cpp - the present and wait rhythm of the window and the page.
#include "platform/pacing.h"
#include "platform/render.h"

#include <cstring>

bool pacing_changed(const pacing *p, uint64_t now)
{
    return !p->shown_valid || render_changed(p->shown, p->blink_on, *p->disp, render_blink_phase(now));
}

bool pacing_presented(pacing *p, uint64_t now)
{
    // What render_changed compares, not the whole display (twice the
    // bytes, every present).
    const pc_display &d = *p->disp;
    p->shown.mode = d.mode;
    memcpy(p->shown.vram, d.vram, VGA_BYTES);
    memcpy(p->shown.text, d.text, TEXT_BYTES);
    memcpy(p->shown.dac, d.dac, DAC_BYTES);
    p->shown.cur_col = d.cur_col;
    p->shown.cur_row = d.cur_row;
    p->shown.cursor_shape = d.cursor_shape;
    p->shown_valid = true;
    p->blink_on = render_blink_phase(now);
    p->next_present_us = now + PC_RETRACE_US;
    return p->blink_on;
}

void pacing_wait(const pacing *p, const pacing_hooks &h, uint64_t t, pc_evqueue *q)
{
    for (;;) {
        h.poll(q);
        uint64_t now = h.now_us();
        if (now >= t)
            return;
        uint64_t until = t;
        // A changed screen that could not be shown yet wakes us at the
        // next retrace; input waits for the machine's next tick all the
        // same.
        if (p->next_present_us > now && p->next_present_us < until && h.changed(now))
            until = p->next_present_us;
        if (!h.sleep((int)((until - now + 999) / 1000), q))
            return;
    }
}
