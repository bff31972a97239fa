// mousedrv.cpp - the mouse: where the host's pointer is over the picture
// and which buttons are down.
#include "platform/devices.h"
#include "platform/machine.h"

namespace {

// The mouse as the machine sees it.
struct mouse_state {
    int x, y;     // pixel of the 320 x 200 screen
    int buttons;  // bit 0 left, bit 1 right
    uint32_t gen; // sleep count when the state was last read
};

mouse_state R;

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

int on_move(const pc_event &e)
{
    R.x = clamp(e.a, 0, VGA_W - 1);
    R.y = clamp(e.b, 0, VGA_H - 1);
    return -1;
}

int on_button(const pc_event &e)
{
    if (e.b)
        R.buttons |= 1 << e.a;
    else
        R.buttons &= ~(1 << e.a);
    return -1;
}

} // namespace

void mouse_boot()
{
    machine_plug_input(EV_MOUSE, on_move);
    machine_plug_input(EV_BUTTON, on_button);
}

int pc_mouse_present()
{
    return 1;
}

void pc_mouse_state(int *x, int *y, int *buttons)
{
    machine_poll();
    // Nothing new twice with no sleep between: let time run a little.
    if (R.gen == machine_sleep_gen())
        machine_wait_until(machine_next_retrace(machine_now_us()));
    R.gen = machine_sleep_gen();
    *x = R.x * 2; // the driver counts 640 across in mode 13h
    *y = R.y;
    *buttons = R.buttons;
}

void pc_mouse_move(int x, int y)
{
    R.x = clamp(x / 2, 0, VGA_W - 1);
    R.y = clamp(y, 0, VGA_H - 1);
}
