// mousedrv.h - the mouse driver of the virtual PC, behind vector 33h.
// Nothing outside platform/ includes this: programs call it through
// pc_int86(0x33, ...) as a DOS program calls INT 33h.
//
// The pointing device is the host's pointer, which is absolute: its pixel
// on the 320 x 200 picture becomes the driver position (x doubled, so that
// x runs 0..639 as on a real driver in mode 13h).  Function 4 moves the
// driver position without moving the host's pointer; the next host motion
// takes over again.
#pragma once
#include <cstdint>

struct pc_regs;

// The driver sits in vector 33h (mouse_boot puts it there unless
// ZEP_MOUSE is "0").
bool mousedrv_installed();
// INT 33h: function in AX, the other registers as the function says;
// unknown functions leave the registers alone.
void mousedrv_int33(pc_regs *r);
// The machine, for each host motion as it is delivered: the pointer's
// pixel on the 320 x 200 picture.
void mousedrv_motion_event(int px, int py);
// The machine, for each host button event as it is delivered: a press is
// latched until the program next reads the buttons, so a click shorter
// than the program's poll is not lost.
void mousedrv_button_event(int button, bool down);
// For tests: the next n resets answer 0, as a driver whose mouse is slow
// to wake does.
void mousedrv_slow_resets(int n);
