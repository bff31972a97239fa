// kbd.cpp - the keyboard interrupt handler and key-by-key reading.
#include "input/kbd.h"

#include "platform/pc.h"
#include "services/ab.h"

#include <cstdio>

kbd_state kbd_st;

namespace {

// The handler's own bookkeeping.
struct kbd_internal {
    bool installed;  // kbd_isr is in vector 9
    pc_isr old9;     // the vector it replaced
    bool xt_ack;     // "KBDXT": pulse port 61h after each byte
    int16_t pending; // key for the next kbd_getkey, -1 none
    bool at_exit;    // kbd_remove is on the exit list
};

kbd_internal K = {false, nullptr, false, -1, false};

void kbd_remove_at_exit()
{
    kbd_remove();
}

// Whenever the keyboard is taken (the handler put in, a key queued), the
// exit path learns how to give it back and where keys come from.
void kbd_register()
{
    ab_keyboard(kbd_remove_at_exit, kbd_getkey);
}

} // namespace

int16_t kbd_install()
{
    kbd_register();
    if (!K.at_exit) {
        pc_atexit(kbd_remove_at_exit);
        K.at_exit = true;
    }
    K.xt_ack = pc_getenv("KBDXT") != nullptr;
    if (K.installed)
        return 0;
    K.old9 = pc_getvect(0x09);
    for (auto &k : kbd_st.kbd_table)
        k = 0;
    pc_disable();
    pc_setvect(0x09, kbd_isr);
    K.installed = true;
    pc_enable();
    return 0;
}

int16_t kbd_remove()
{
    if (K.installed) {
        pc_disable();
        pc_setvect(0x09, K.old9);
        pc_enable();
        K.installed = false;
    }
    return 0;
}

void kbd_isr()
{
    uint8_t c = pc_inp(0x60);
    if (K.xt_ack) {
        uint8_t v = pc_inp(PORT_SYSTEM);
        pc_outp(PORT_SYSTEM, v | KBD_XT_ACK);
        pc_outp(PORT_SYSTEM, v);
    }
    if (c & 0x80)
        kbd_st.kbd_table[c & 0x7F] = kbd_st.kbd_table[c & 0x7F] & KBD_PRESSED;
    else
        kbd_st.kbd_table[c] = kbd_st.kbd_table[c] | KBD_DOWN | KBD_PRESSED;
    if (kbd_st.kbd_table[SC_SCROLL] & KBD_DOWN)
        kbd_remove();
    pc_outp(0x20, 0x20);
}

int16_t kbd_getkey()
{
    if (K.pending != -1) {
        int16_t k = K.pending;
        K.pending = -1;
        return k;
    }
    kbd_remove();
    int c = pc_getch();
    if ((c == 0 || c == 224) && kbd_hit())
        return (int16_t)(pc_getch() + 256);
    return (int16_t)c;
}

void kbd_setkey(int16_t key)
{
    kbd_register();
    K.pending = key;
}

int16_t kbd_hit()
{
    return (int16_t)pc_kbhit();
}

void kbd_flush()
{
    while (kbd_hit())
        pc_getch();
}
