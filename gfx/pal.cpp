// pal.cpp - palettes, fades and tick waits.
#include "gfx/pal.h"

#include "platform/pc.h"
#include "services/ab.h"

#include <cstring>

// Keeps the DAC palettes and the tick pacing. Palettes reach the DAC either straight through the
// VGA ports, in two halves each begun at a retrace, or through pc_dac_setblock and
// pc_dac_getblock. pal_fade computes each step into pal_work and writes it. The palette stack
// keeps whole DACs in heap blocks. tick_wait polls the tick count until its low word differs from
// tick_last, calling the idle hook on every poll.
pal_state pal_st;

namespace {

// The palette stack: five slots, each a heap block owned while pushed.
struct pal_stack_state {
    uint8_t *slot[5]; // saved palettes
    int16_t depth;    // slots in use
};
pal_stack_state PS;

// Waits out any retrace already under way (bit 3 of port 0x3DA), then waits for the next to start,
// so that each write begins at the start of a retrace.
void retrace_start()
{
    while (pc_inp(0x3DA) & 8) {}
    while (!(pc_inp(0x3DA) & 8)) {}
}

} // namespace

void pal_dac_write(const uint8_t *p)
{
    retrace_start();
    // Index 0 through 0x3C8, then each three bytes to 0x3C9 fill one entry and advance the index:
    // 384 bytes are entries 0 to 127, so the second half starts at 128.
    pc_outp(0x3C8, 0);
    for (int i = 0; i < DAC_BYTES / 2; i++)
        pc_outp(0x3C9, p[i]);
    retrace_start();
    pc_outp(0x3C8, 128);
    for (int i = DAC_BYTES / 2; i < DAC_BYTES; i++)
        pc_outp(0x3C9, p[i]);
}

void pal_set_range(const uint8_t *t, uint16_t count, uint16_t first)
{
    pc_dac_setblock(t, first, count);
}

void pal_get_range(uint8_t *t, uint16_t count, uint16_t first)
{
    pc_dac_getblock(t, first, count);
}

void pal_set()
{
    pal_set_range(pal_st.pal_current, 256, 0);
}

void pal_get()
{
    pal_get_range(pal_st.pal_current, 256, 0);
}

void pal_mirror_low()
{
    pal_get();
    // Entries 0 to 127 are copied over 128 to 255.
    memcpy(pal_st.pal_current + 384, pal_st.pal_current, 384);
    pal_set();
}

void pal_stack(int16_t op)
{
    if (op == 1) {
        // A push onto a full stack, or a pop from an empty one, does nothing.
        if (PS.depth >= 5)
            return;
        uint8_t *p = (uint8_t *)pc_calloc(256, 3);
        if (!p) {
            ab_st.ab_clue_text = "Can't Push Palette";
            ab_exit(AB_NOMEM);
        }
        PS.slot[PS.depth] = p;
        pal_get_range(p, 256, 0);
        PS.depth++;
    } else if (op == 2) {
        if (PS.depth <= 0)
            return;
        PS.depth--;
        uint8_t *p = PS.slot[PS.depth];
        if (!p)
            return;
        pal_set_range(p, 256, 0);
        pc_free(p);
        PS.slot[PS.depth] = nullptr;
    }
}

void pal_fade(const uint8_t *from, const uint8_t *to, int16_t steps, uint16_t wait)
{
    pal_dac_write(from);
    for (int16_t i = 0; i < steps; i++) {
        for (int k = 0; k < DAC_BYTES; k++)
            pal_st.pal_work[k] = (uint8_t)(from[k] + ((to[k] - from[k]) * i) / steps);
        pal_dac_write(pal_st.pal_work);
        if (wait == 1)
            tick_wait();
    }
    pal_dac_write(to);
}

void pal_8to6(uint8_t *p)
{
    for (int i = 0; i < DAC_BYTES; i++)
        p[i] = (uint8_t)(p[i] / 4);
}

uint16_t tick_wait()
{
    for (;;) {
        if (pal_st.tick_idle_hook)
            pal_st.tick_idle_hook();
        uint16_t t = (uint16_t)pc_ticks();
        if (t != pal_st.tick_last) {
            pal_st.tick_last = t;
            return t;
        }
    }
}

void tick_delay(uint16_t n)
{
    while (n) {
        tick_wait();
        n--;
    }
}

uint16_t tick_get()
{
    return (uint16_t)pc_ticks_peek();
}

uint32_t tick_get32()
{
    return pc_ticks_peek();
}
