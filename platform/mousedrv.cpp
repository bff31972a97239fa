// mousedrv.cpp - the mouse driver of the virtual PC (INT 33h).
//
// Only the services a DOS game of the time asked of a driver are here:
// reset (0), position and buttons (3), set position (4), horizontal and
// vertical range (7, 8), motion counters (0Bh), event handler (0Ch),
// mickey ratio (0Fh) and sensitivity (1Ah, 1Bh).  The driver's own text or
// graphics cursor (1, 2) is left out: the game draws its own pointer.
//
// Host input reaches the driver the way mouse packets reach a real one:
// the machine hands over each motion and button event as it delivers it,
// and a read of the position first lets the machine deliver what is
// waiting.
#include "platform/mousedrv.h"
#include "platform/envtable.h"

#include "platform/devices.h"
#include "platform/machine.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int16_t DRV_WIDTH = 640;  // driver units across the screen (mode 13h doubles x)
constexpr int16_t DRV_HEIGHT = 200; // and down it
constexpr uint16_t DRV_BUTTONS = 2; // left and right
constexpr uint16_t DRV_ANSWER = 0xFFFF;
constexpr int16_t RATIO_X = 8, RATIO_Y = 16; // mickeys per 8 units after a reset
constexpr uint16_t SENS_DEFAULT = 50;        // speeds and double-speed threshold after a reset
constexpr uint8_t VEC_MOUSE = 0x33;

// The driver's whole state.
struct mousedrv_state {
    bool installed;           // in vector 33h
    int16_t x, y;             // position reported, in driver units, inside the range
    int16_t xmin, xmax;       // horizontal range (function 7)
    int16_t ymin, ymax;       // vertical range (function 8)
    int host_x, host_y;       // host pointer at its last motion, driver units
    int32_t moved_x, moved_y; // host motion since the last function 0Bh, driver units
    uint16_t buttons;         // buttons down now: bit 0 left, bit 1 right
    uint16_t latched;         // buttons pressed since the last read of the buttons
    int16_t ratio_x, ratio_y; // mickeys per 8 units (function 0Fh)
    uint16_t sens_x, sens_y;  // speeds (functions 1Ah, 1Bh); an absolute pointer has no use for them
    uint16_t sens_double;     // double-speed threshold, kept the same way
    uint16_t handler_off;     // event handler (function 0Ch); stored, never called,
    uint16_t handler_seg;     //   as nothing in this machine can run real-mode code
    uint16_t handler_mask;    // events it asked for
    int slow_resets;          // resets still to answer 0 (tests)
    uint32_t gen;             // sleep count when the host state was last read
};

mousedrv_state D;

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

void keep_in_range()
{
    D.x = (int16_t)clamp(D.x, D.xmin, D.xmax);
    D.y = (int16_t)clamp(D.y, D.ymin, D.ymax);
}

void reset()
{
    D.xmin = 0;
    D.xmax = DRV_WIDTH - 1;
    D.ymin = 0;
    D.ymax = DRV_HEIGHT - 1;
    D.x = DRV_WIDTH / 2;
    D.y = DRV_HEIGHT / 2;
    D.moved_x = D.moved_y = 0;
    D.latched = 0;
    D.ratio_x = RATIO_X;
    D.ratio_y = RATIO_Y;
    D.sens_x = D.sens_y = D.sens_double = SENS_DEFAULT;
    D.handler_off = D.handler_seg = D.handler_mask = 0;
}

// Lets the machine deliver the host input that waits (and rest a little
// when there is none), so that what the driver reports is current.
void read_hardware()
{
    machine_poll();
    // Nothing new twice with no sleep between: let time run a little.
    if (D.gen == machine_sleep_gen())
        machine_wait_until(machine_next_retrace(machine_now_us()));
    D.gen = machine_sleep_gen();
}

// Mickeys of a motion of d units at r mickeys per 8 units, wrapping like
// the driver's 16-bit counters.
int16_t mickeys(int32_t d, int16_t r)
{
    return (int16_t)(uint16_t)(uint32_t)(d * r / 8);
}

} // namespace

namespace {

void entry() {}

uint8_t entry_byte(uint16_t off)
{
    return off == 0 ? 0xEB : 0x90; // a short jump over the driver's header, as drivers begin
}

void no_header(uint16_t, uint8_t *, size_t) {}

const pc_driver driver = {entry, mousedrv_int33, entry_byte, no_header};

int on_move(const pc_event &e)
{
    if (D.installed)
        mousedrv_motion_event(clamp(e.a, 0, VGA_W - 1), clamp(e.b, 0, VGA_H - 1));
    return -1;
}

int on_button(const pc_event &e)
{
    if (D.installed)
        mousedrv_button_event(e.a, e.b != 0);
    return -1;
}

} // namespace

void mouse_boot()
{
    machine_plug_input(EV_MOUSE, on_move);
    machine_plug_input(EV_BUTTON, on_button);
    const char *e = envtable_get("ZEP_MOUSE");
    if (e && !strcmp(e, "0"))
        return;
    reset();
    D.installed = true;
    machine_plug_driver(VEC_MOUSE, &driver);
}

bool mousedrv_installed()
{
    return D.installed && pc_getvect(VEC_MOUSE) == entry;
}

int pc_mouse_present()
{
    return mousedrv_installed();
}

void mousedrv_motion_event(int px, int py)
{
    int ux = px * 2, uy = py;
    D.moved_x += ux - D.host_x;
    D.moved_y += uy - D.host_y;
    D.host_x = ux;
    D.host_y = uy;
    D.x = (int16_t)ux;
    D.y = (int16_t)uy;
    keep_in_range();
}

void mousedrv_button_event(int button, bool down)
{
    if (button < 0 || button >= DRV_BUTTONS)
        return;
    uint16_t bit = (uint16_t)(1u << button);
    if (down) {
        D.buttons |= bit;
        D.latched |= bit;
    } else {
        D.buttons &= (uint16_t)~bit;
    }
}

void mousedrv_int33(pc_regs *r)
{
    if (!D.installed)
        return;
    switch (r->ax) {
    case 0x00: // reset and status
        reset();
        if (D.slow_resets > 0) {
            D.slow_resets--;
            r->ax = 0;
            break;
        }
        r->ax = DRV_ANSWER;
        r->bx = DRV_BUTTONS;
        break;
    case 0x03: // position and buttons
        read_hardware();
        r->bx = D.buttons | D.latched;
        D.latched = 0;
        r->cx = (uint16_t)D.x;
        r->dx = (uint16_t)D.y;
        break;
    case 0x04: // set position
        D.x = (int16_t)r->cx;
        D.y = (int16_t)r->dx;
        keep_in_range();
        break;
    case 0x07: // horizontal range; the bounds may come in either order
    case 0x08: {
        int16_t a = (int16_t)r->cx, b = (int16_t)r->dx;
        int16_t lo = a < b ? a : b, hi = a < b ? b : a;
        if (r->ax == 0x07) {
            D.xmin = lo;
            D.xmax = hi;
        } else {
            D.ymin = lo;
            D.ymax = hi;
        }
        keep_in_range();
        break;
    }
    case 0x0B: // motion counters since the last call
        read_hardware();
        r->cx = (uint16_t)mickeys(D.moved_x, D.ratio_x);
        r->dx = (uint16_t)mickeys(D.moved_y, D.ratio_y);
        D.moved_x = D.moved_y = 0;
        break;
    case 0x0C: // event handler
        D.handler_off = r->dx;
        D.handler_seg = r->es;
        D.handler_mask = r->cx;
        break;
    case 0x0F: // mickeys per 8 units; 0 would stop all counting, so it is refused
        if (r->cx)
            D.ratio_x = (int16_t)r->cx;
        if (r->dx)
            D.ratio_y = (int16_t)r->dx;
        break;
    case 0x1A: // set sensitivity
        D.sens_x = r->bx;
        D.sens_y = r->cx;
        D.sens_double = r->dx;
        break;
    case 0x1B: // get sensitivity
        r->bx = D.sens_x;
        r->cx = D.sens_y;
        r->dx = D.sens_double;
        break;
    default: break;
    }
}

void mousedrv_slow_resets(int n)
{
    D.slow_resets = n;
}
