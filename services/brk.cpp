// brk.cpp - the Ctrl-Break guard.
#include "services/brk.h"

#include "platform/pc.h"

#include <cstdint>

namespace {

constexpr uint8_t VEC_CTRLC = 0x23; // DOS: Ctrl-C and Ctrl-Break end the program
constexpr uint8_t VEC_BREAK = 0x1B; // BIOS: Ctrl-Break was pressed

struct brk_state {
    uint8_t depth;    // installs not yet matched by a removal
    pc_isr old_ctrlc; // vector 23h before the first install
    pc_isr old_break; // vector 1Bh before the first install
    uint8_t old_cbrk; // DOS break checking before it (0 off, 1 on)
    bool at_exit;     // brk_remove is on the exit list
};

brk_state B;

void take_vector(uint8_t n, pc_isr f, pc_isr *old)
{
    *old = pc_getvect(n);
    pc_disable();
    pc_setvect(n, f);
    pc_enable();
}

void give_vector(uint8_t n, pc_isr old)
{
    pc_disable();
    pc_setvect(n, old);
    pc_enable();
}

} // namespace

void brk_install()
{
    if (B.depth == 0) {
        take_vector(VEC_CTRLC, brk_isr_ctrlc, &B.old_ctrlc);
        take_vector(VEC_BREAK, brk_isr_break, &B.old_break);
        // Once is enough: the one entry undoes whichever install is first.
        if (!B.at_exit) {
            pc_atexit(brk_remove);
            B.at_exit = true;
        }
        B.old_cbrk = pc_getcbrk();
        pc_setcbrk(0);
    }
    B.depth++;
}

void brk_remove()
{
    if (B.depth == 1) {
        give_vector(VEC_CTRLC, B.old_ctrlc);
        give_vector(VEC_BREAK, B.old_break);
        pc_setcbrk(B.old_cbrk);
    }
    if (B.depth > 0)
        B.depth--;
}

// A break that reaches these is simply forgotten: the program goes on
// where it was.
void brk_isr_ctrlc() {}

void brk_isr_break() {}
