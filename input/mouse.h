// mouse.h - the mouse driver (INT 33h) and the two pointers drawn over the
// game: the save-under arrow of the hall of fame and key waits, and the
// title screen's pointer drawn through the off-screen frame.
//
// Every driver wrapper runs mouse_init first if it has not run, and does
// nothing more without a driver: the position stays (0, 0) and no button
// is ever down.
#pragma once
#include <cstdint>

extern uint8_t mouse_present;           // the driver answered the reset
extern int16_t mouse_x, mouse_y;        // last position in driver units (x 0..639 in mode 13h)
extern uint16_t mouse_buttons;          // bit 0 left, bit 1 right
extern uint8_t *mouse_vga_savebuf;      // 400 bytes under the arrow, null until mouse_vga_on
extern uint16_t mouse_key_left;         // key a left press gives (13 at start)
extern uint16_t mouse_key_right;        // key a right press gives (27 at start)
extern const uint8_t mouse_vga_arrow[]; // the built-in arrow: width, height (16-bit each), pixels

// Driver wrappers.
uint8_t mouse_init();
uint16_t mouse_poll();
void mouse_setpos(int16_t x, int16_t y);
void mouse_mickeys();
void mouse_poll_rel();
void mouse_setrange(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax);
void mouse_setratio(int16_t h, int16_t v);
void mouse_getsens();
void mouse_setsens();
void mouse_sethandler(uint16_t off, uint16_t seg, uint16_t mask);

// The save-under arrow, drawn straight into vdr.vdr_target.
void mouse_vga_on(int16_t a, int16_t b);
void mouse_vga();
void mouse_vga_hide();
void mouse_vga_off();
void mouse_vga_track();
void mouse_vga_update();
void mouse_vga_moveto(int16_t x, int16_t y);
void mouse_vga_setshape(const uint8_t *shape);
// The poll of a key wait: moves the arrow, turns a button press into
// mouse_key_left / mouse_key_right (kbd_setkey) and returns 1, otherwise
// whether a BIOS key waits.
int mouse_vga_keypoll();
void mouse_set_key_left(uint16_t key);
void mouse_set_key_right(uint16_t key);
// Buttons that went down at the last poll (down now, up before it): the
// title screen acts on these, so a held button acts once.
uint16_t mouse_clicked();

// The title screen's pointer: shape 11 of gbl_art through the off-screen
// frame, with a show counter.
void mouse_title_show();
void mouse_title_hide();
void mouse_title_track();
