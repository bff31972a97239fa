// sdl_desktop.cpp - what the Windows desktop offers the window: SDL's
// Windows video driver, which always has a window manager to carry out
// full screen.  Linux's, with X11 and Wayland, is platform/sdl_desktop.cpp.
#include "platform/envtable.h"
#include "platform/host_sdl.h"
#include "platform/script.h"

#include <cstdio>
#include <string>

namespace {

// Full screen, and the window's size before it.
struct fullscreen_state {
    bool fullscreen;            // full screen (Alt+Enter)
    int windowed_w, windowed_h; // the window's size before it went full screen
};

fullscreen_state F;

} // namespace

bool sdl_desktop_video()
{
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
        return true;
    const char *asked = envtable_get("SDL_VIDEODRIVER");
    fprintf(stderr, "zep: cannot open a window%s%s: %s%s\n", asked ? " with SDL_VIDEODRIVER=" : "", asked ? asked : "",
            SDL_GetError(), script_loaded() ? " (ZEP_VIDEO=headless runs the script without one)" : "");
    return false;
}

bool sdl_desktop_managed(SDL_Window *)
{
    return true;
}

int sdl_desktop_wait(SDL_Window *, int)
{
    return -1; // SDL's own wait
}

void sdl_desktop_fullscreen(SDL_Window *win)
{
    F.fullscreen = !F.fullscreen;
    if (F.fullscreen) {
        SDL_GetWindowSize(win, &F.windowed_w, &F.windowed_h);
        SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // SDL can keep the full-screen size as the window's own when it
        // comes back; ask for the old one.
        SDL_SetWindowFullscreen(win, 0);
        SDL_SetWindowSize(win, F.windowed_w, F.windowed_h);
    }
}
