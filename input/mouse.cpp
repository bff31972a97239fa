// mouse.cpp - the mouse driver wrappers and the pointers.
//
// The driver is asked once whether it is there; without it every wrapper
// returns at once, so the rest of the game needs no "is there a mouse"
// checks: the position just stays (0, 0) and no button is ever down.
#include "input/mouse.h"

#include "art/loadat.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "input/kbd.h"
#include "platform/pc.h"
#include "services/ab.h"

uint8_t mouse_present;
int16_t mouse_x, mouse_y;
uint16_t mouse_buttons;
uint8_t *mouse_vga_savebuf;
uint16_t mouse_key_left = 13;
uint16_t mouse_key_right = 27;

// 8 x 9: outline 8, fill 15.
const uint8_t mouse_vga_arrow[] = {
    8, 0,  9,  0,                //
    8, 8,  0,  0,  0,  0,  0, 0, //
    8, 15, 8,  0,  0,  0,  0, 0, //
    8, 15, 15, 8,  0,  0,  0, 0, //
    8, 15, 15, 15, 8,  0,  0, 0, //
    8, 15, 15, 15, 15, 8,  0, 0, //
    8, 15, 15, 15, 15, 15, 8, 0, //
    8, 8,  8,  15, 15, 8,  8, 0, //
    0, 0,  0,  8,  15, 15, 8, 0, //
    0, 0,  0,  0,  8,  8,  8, 8, //
};

namespace {

constexpr uint8_t INT_MOUSE = 0x33;
constexpr uint8_t OP_IRET = 0xCF;
constexpr int RESET_TRIES = 5;
constexpr int SAVEBUF_SIZE = 400;     // the largest pointer, in pixels
constexpr int16_t TITLE_POINTER = 11; // shape of gbl_art

// What the module keeps besides its named variables.
struct mouse_state {
    uint8_t initialised = 0;                  // mouse_init has run: detection is never retried
    bool at_exit = false;                     // the driver reset is on the exit list
    int16_t prev_x = 0, prev_y = 0;           // position before the last poll or move
    uint16_t prev_buttons = 0;                // buttons before the last poll (edges compare the two)
    int16_t mick_x = 0, mick_y = 0;           // last motion counters
    uint16_t sens[3] = {};                    // horizontal and vertical speed, double-speed threshold
    int16_t clamp_x0 = 0, clamp_y0 = 0;       // mouse_poll_rel keeps the position in x0..x1 - pointer w
    int16_t clamp_x1 = 640, clamp_y1 = 480;   //   and y0..y1 - pointer h
    int16_t clamp_w = 16, clamp_h = 16;       // the pointer size used there
    const uint8_t *shape = mouse_vga_arrow;   // the mouse_vga pointer: a plain shape
    int16_t draw_x = 0, draw_y = 0;           // drawing position computed by the last track
    int16_t prev_draw_x = 0, prev_draw_y = 0; // the one computed before it
    int16_t drawn_x = 0, drawn_y = 0;         // where the pointer was drawn, for the restore
    bool vga_drawn = false;                   // the pointer's pixels are in the target now
    bool vga_on = false;                      // mouse_vga drew the arrow and mouse_vga_off has not run since
    uint16_t moved = 0;                       // the last track changed the drawing position
    int16_t title_count = 0;                  // show counter of the title screen's pointer
    int16_t title_x = 0, title_y = 0;         // where that pointer was drawn
    bool host_told = false;                   // what the machine was last told about a drawn pointer
};

mouse_state S;

void call(pc_regs &r)
{
    pc_int86(INT_MOUSE, &r);
}

pc_regs regs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    pc_regs r{};
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    return r;
}

// Every wrapper starts here: false when there is no driver to call.
bool driver()
{
    if (!S.initialised)
        mouse_init();
    return mouse_present != 0;
}

void remember()
{
    S.prev_x = mouse_x;
    S.prev_y = mouse_y;
    S.prev_buttons = mouse_buttons;
}

void reset_at_exit()
{
    if (mouse_present) {
        pc_regs r = regs(0x00);
        call(r);
    }
}

// The window hides the host's cursor over the picture only while one of
// the two pointers is drawn; told only on a change.
void tell_host()
{
    bool drawn = S.vga_on || S.title_count > 0;
    if (drawn != S.host_told) {
        pc_pointer_drawn(drawn);
        S.host_told = drawn;
    }
}

uint16_t le16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

SHAPE *title_shape()
{
    return artlist_shape(&gbl_art, TITLE_POINTER);
}

void title_show()
{
    if (S.title_count == 0) {
        S.title_x = (int16_t)(mouse_x >> 1);
        S.title_y = mouse_y;
        vdr_drawshape(S.title_x, S.title_y, title_shape());
    }
    S.title_count++;
}

void title_hide()
{
    S.title_count--;
    if (S.title_count == 0)
        vdr_erase_shape(S.title_x, S.title_y, title_shape());
}

} // namespace

// ------------------------------------------------------------ driver wrappers
uint8_t mouse_init()
{
    S.initialised = 1;
    mouse_present = 0;
    if (!pc_vect_present(INT_MOUSE) || pc_vect_byte(INT_MOUSE, 0) == OP_IRET)
        return 0;
    for (int i = 0; i < RESET_TRIES && !mouse_present; i++) {
        pc_regs r = regs(0x00);
        call(r);
        mouse_present = (uint8_t)(r.ax & 0xFF);
    }
    if (!mouse_present) {
        mouse_buttons = 0;
        return 0;
    }
    pc_regs r = regs(0x04, 0, (uint16_t)mouse_x, (uint16_t)mouse_y);
    call(r);
    remember();
    mouse_getsens();
    if (!S.at_exit) {
        pc_atexit(reset_at_exit);
        S.at_exit = true;
    }
    return mouse_present;
}

uint16_t mouse_poll()
{
    if (!driver())
        return mouse_buttons;
    remember();
    pc_regs r = regs(0x03);
    call(r);
    mouse_x = (int16_t)r.cx;
    mouse_y = (int16_t)r.dx;
    mouse_buttons = r.bx;
    return mouse_buttons;
}

void mouse_setpos(int16_t x, int16_t y)
{
    if (!driver())
        return;
    remember();
    pc_regs r = regs(0x04, 0, (uint16_t)x, (uint16_t)y);
    call(r);
    mouse_x = x;
    mouse_y = y;
}

void mouse_mickeys()
{
    if (!driver())
        return;
    pc_regs r = regs(0x0B);
    call(r);
    S.mick_x = (int16_t)r.cx;
    S.mick_y = (int16_t)r.dx;
}

void mouse_poll_rel()
{
    if (!driver())
        return;
    remember();
    mouse_mickeys();
    pc_regs r = regs(0x03);
    call(r);
    mouse_buttons = r.bx;
    int x = mouse_x + S.mick_x, y = mouse_y + S.mick_y;
    int xmax = S.clamp_x1 - S.clamp_w, ymax = S.clamp_y1 - S.clamp_h;
    mouse_x = (int16_t)(x < S.clamp_x0 ? S.clamp_x0 : x > xmax ? xmax : x);
    mouse_y = (int16_t)(y < S.clamp_y0 ? S.clamp_y0 : y > ymax ? ymax : y);
}

void mouse_setrange(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax)
{
    if (!driver())
        return;
    pc_regs r = regs(0x07, 0, (uint16_t)xmin, (uint16_t)xmax);
    call(r);
    r = regs(0x08, 0, (uint16_t)ymin, (uint16_t)ymax);
    call(r);
}

void mouse_setratio(int16_t h, int16_t v)
{
    if (!driver())
        return;
    pc_regs r = regs(0x0F, 0, (uint16_t)h, (uint16_t)v);
    call(r);
}

void mouse_getsens()
{
    if (!driver())
        return;
    pc_regs r = regs(0x1B);
    call(r);
    S.sens[0] = r.bx;
    S.sens[1] = r.cx;
    S.sens[2] = r.dx;
}

void mouse_setsens()
{
    if (!driver())
        return;
    pc_regs r = regs(0x1A, S.sens[0], S.sens[1], S.sens[2]);
    call(r);
}

void mouse_sethandler(uint16_t off, uint16_t seg, uint16_t mask)
{
    if (!driver())
        return;
    pc_regs r = regs(0x0C, 0, mask, off);
    r.es = seg;
    call(r);
}

// ------------------------------------------------------------ the save-under arrow
void mouse_vga_on(int16_t, int16_t)
{
    if (!S.initialised)
        mouse_init();
    if (!mouse_vga_savebuf) {
        mouse_vga_savebuf = (uint8_t *)pc_malloc(SAVEBUF_SIZE);
        if (!mouse_vga_savebuf) {
            ab_clue("mouse_vga_savebuf");
            ab_exit(AB_NOMEM);
        }
    }
    S.shape = mouse_vga_arrow;
    S.clamp_w = (int16_t)le16(mouse_vga_arrow);
    S.clamp_h = (int16_t)le16(mouse_vga_arrow + 2);
    mouse_vga_track();
    mouse_vga();
}

void mouse_vga()
{
    if (!mouse_vga_savebuf)
        return;
    // The arrow is back after a mouse_vga_off (the hall of fame's redraws):
    // the window hides the host's cursor again.
    S.vga_on = true;
    tell_host();
    // Drawn once: a second draw would save the arrow itself as what lies
    // under it, and the restore would leave a copy behind.
    if (S.vga_drawn)
        return;
    int w = le16(S.shape), h = le16(S.shape + 2);
    if (w * h > SAVEBUF_SIZE) {
        ab_clue("mouse_vga: mouse too big");
        ab_exit(AB_GENERIC);
    }
    S.drawn_x = S.draw_x;
    S.drawn_y = S.draw_y;
    const uint8_t *src = S.shape + 4;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            int x = S.drawn_x + c, y = S.drawn_y + r, i = r * w + c;
            if (x < 0 || y < 0 || x >= vdr.vdr_target.width || y >= vdr.vdr_target.height)
                continue; // off the target: nothing to save or draw
            uint8_t &px = vdr.vdr_target.pix[y * vdr.vdr_target.width + x];
            mouse_vga_savebuf[i] = px;
            if (src[i])
                px = src[i];
        }
    S.vga_drawn = true;
}

void mouse_vga_hide()
{
    if (!mouse_vga_savebuf || !S.vga_drawn)
        return;
    int w = le16(S.shape), h = le16(S.shape + 2);
    const uint8_t *src = S.shape + 4;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            int x = S.drawn_x + c, y = S.drawn_y + r, i = r * w + c;
            if (x < 0 || y < 0 || x >= vdr.vdr_target.width || y >= vdr.vdr_target.height || !src[i])
                continue;
            vdr.vdr_target.pix[y * vdr.vdr_target.width + x] = mouse_vga_savebuf[i];
        }
    S.vga_drawn = false;
}

void mouse_vga_off()
{
    mouse_vga_hide();
    S.vga_on = false;
    tell_host();
}

void mouse_vga_track()
{
    S.prev_draw_x = S.draw_x;
    S.prev_draw_y = S.draw_y;
    mouse_poll();
    int x = mouse_x >> 1, y = mouse_y;
    int w = le16(S.shape), h = le16(S.shape + 2);
    if (x + w >= vdr.vdr_target.width)
        x = vdr.vdr_target.width - w;
    if (y + h >= vdr.vdr_target.height)
        y = vdr.vdr_target.height - h;
    S.draw_x = (int16_t)x;
    S.draw_y = (int16_t)y;
    S.moved = S.draw_x != S.prev_draw_x || S.draw_y != S.prev_draw_y;
}

void mouse_vga_update()
{
    mouse_vga_track();
    if (S.moved) {
        mouse_vga_hide();
        mouse_vga();
    }
}

void mouse_vga_moveto(int16_t x, int16_t y)
{
    mouse_setpos((int16_t)(2 * x), y);
    mouse_vga_update();
}

void mouse_vga_setshape(const uint8_t *shape)
{
    mouse_vga_hide();
    S.shape = shape;
    mouse_vga();
}

int mouse_vga_keypoll()
{
    mouse_vga_update();
    if ((mouse_buttons & 1) && !(S.prev_buttons & 1)) {
        kbd_setkey((int16_t)mouse_key_left);
        return 1;
    }
    if ((mouse_buttons & 2) && !(S.prev_buttons & 2)) {
        kbd_setkey((int16_t)mouse_key_right);
        return 1;
    }
    return kbd_hit();
}

void mouse_set_key_left(uint16_t key)
{
    mouse_key_left = key;
}

void mouse_set_key_right(uint16_t key)
{
    mouse_key_right = key;
}

uint16_t mouse_clicked()
{
    return (uint16_t)(mouse_buttons & ~S.prev_buttons);
}

// ------------------------------------------------------------ the title screen's pointer
void mouse_title_show()
{
    title_show();
    tell_host();
}

void mouse_title_hide()
{
    title_hide();
    tell_host();
}

void mouse_title_track()
{
    mouse_poll();
    if ((mouse_x >> 1) != S.title_x || mouse_y != S.title_y) {
        title_hide();
        title_show();
    }
}
