// pal.h - the VGA colour table (256 entries of 6-bit red, green, blue) and
// the BIOS-tick waits that pace the game.
#pragma once
#include <cstdint>

#include "platform/pc.h"

// The module's state: the palettes the game works on and the tick wait's
// memory.
struct pal_state {
    uint8_t pal_current[DAC_BYTES] = {}; // working copy of the whole DAC
    uint8_t pal_work[DAC_BYTES] = {};    // what pal_fade computes each step into
    uint16_t tick_last = 0;              // low word that tick_wait returned last
    void (*tick_idle_hook)() = nullptr;  // called on every poll of tick_wait (tests hook it)
};
extern pal_state pal_st;

// Straight to the DAC ports, each half from the start of a retrace.
void pal_dac_write(const uint8_t *p);
// Through the video BIOS.
void pal_set_range(const uint8_t *t, uint16_t count, uint16_t first);
void pal_get_range(uint8_t *t, uint16_t count, uint16_t first);
void pal_set();
void pal_get();
void pal_mirror_low();
// 1 pushes the whole DAC, 2 pops it; five deep.
void pal_stack(int16_t op);
// Fades the DAC from one palette to the other in steps; wait 1 waits a tick
// between steps.
void pal_fade(const uint8_t *from, const uint8_t *to, int16_t steps, uint16_t wait);
void pal_8to6(uint8_t *p);

uint16_t tick_wait();        // waits for the tick count to change
void tick_delay(uint16_t n); // n tick_waits
uint16_t tick_get();
uint32_t tick_get32();
