// mouse.cpp - the mouse driver wrappers and the pointers.
//
// Not written yet: nothing answers INT 33h, so every call behaves as with
// no driver.
#include "input/mouse.h"

uint8_t mouse_present;
int16_t mouse_x, mouse_y;
uint16_t mouse_buttons;
uint8_t *mouse_vga_savebuf;
uint16_t mouse_key_left = 13;
uint16_t mouse_key_right = 27;
const uint8_t mouse_vga_arrow[] = {8, 0, 9, 0};

uint8_t mouse_init()
{
    return 0;
}
uint16_t mouse_poll()
{
    return 0;
}
void mouse_setpos(int16_t, int16_t) {}
void mouse_mickeys() {}
void mouse_poll_rel() {}
void mouse_setrange(int16_t, int16_t, int16_t, int16_t) {}
void mouse_setratio(int16_t, int16_t) {}
void mouse_getsens() {}
void mouse_setsens() {}
void mouse_sethandler(uint16_t, uint16_t, uint16_t) {}
void mouse_vga_on(int16_t, int16_t) {}
void mouse_vga() {}
void mouse_vga_hide() {}
void mouse_vga_off() {}
void mouse_vga_track() {}
void mouse_vga_update() {}
void mouse_vga_moveto(int16_t, int16_t) {}
void mouse_vga_setshape(const uint8_t *) {}
int mouse_vga_keypoll()
{
    return 0;
}
void mouse_set_key_left(uint16_t key)
{
    mouse_key_left = key;
}
void mouse_set_key_right(uint16_t key)
{
    mouse_key_right = key;
}
void mouse_title_show() {}
void mouse_title_hide() {}
void mouse_title_track() {}
