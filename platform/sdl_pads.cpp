// sdl_pads.cpp - game controllers through SDL: any pad SDL's controller
// database knows, opened when it is plugged in (SDL reports the ones
// present at start the same way) and closed when it is pulled out.  What a
// pad's buttons and stick do is pad.cpp's business.
#include "platform/host_sdl.h"
#include "platform/pad.h"

namespace {

void pad_added(int device_index)
{
    if (SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(device_index)))
        return; // already open
    SDL_GameController *c = SDL_GameControllerOpen(device_index);
    if (c)
        pad_attach(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
}

void pad_removed(SDL_JoystickID id, pc_evqueue *q)
{
    pad_detach(id, q);
    if (SDL_GameController *c = SDL_GameControllerFromInstanceID(id))
        SDL_GameControllerClose(c);
}

void pad_pressed(const SDL_ControllerButtonEvent &b, pc_evqueue *q)
{
    static const struct {
        uint8_t sdl;
        pad_control pad;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_A, PAD_A},
                   {SDL_CONTROLLER_BUTTON_B, PAD_B},
                   {SDL_CONTROLLER_BUTTON_START, PAD_START},
                   {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
                   {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
                   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
                   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
                   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT}};
    for (auto &m : buttons)
        if (m.sdl == b.button)
            pad_button(b.which, m.pad, b.state == SDL_PRESSED, q);
}

} // namespace

bool sdl_pads_event(const SDL_Event &e, pc_evqueue *q)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: pad_added(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: pad_removed(e.cdevice.which, q); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: pad_pressed(e.cbutton, q); return true;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pad_axis_moved(e.caxis.which, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PAD_LEFT_X : PAD_LEFT_Y,
                           e.caxis.value, q);
        return true;
    default: return false;
    }
}
