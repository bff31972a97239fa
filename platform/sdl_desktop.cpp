// sdl_desktop.cpp - what the desktop offers the window: which of SDL's
// video drivers, why none opens when none does, and whether a window
// manager carries out full screen.
#include "platform/envtable.h"
#include "platform/host_sdl.h"
#include "platform/script.h"

#include <SDL_syswm.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Full screen, and the window it came from.
struct fullscreen_state {
    bool fullscreen;            // full screen (Alt+Enter)
    bool covering;              //   made by the window covering the display itself
    int windowed_x, windowed_y; // the window's place before it went full screen
    int windowed_w, windowed_h; //   and its size
};

fullscreen_state F;

// One line on why no window opens: the display and the cause.  A scripted
// run (a test, a benchmark) hears that it can do without a window.
bool no_window(const std::string &why)
{
    fprintf(stderr, "zep: cannot open a window%s%s\n", why.c_str(),
            script_loaded() ? " (ZEP_VIDEO=headless runs the script without one)" : "");
    return false;
}

bool sdl_has_driver(const char *name)
{
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++)
        if (!strcmp(SDL_GetVideoDriver(i), name))
            return true;
    return false;
}

// Whether something listens on the local X server's socket: in the
// abstract namespace or in /tmp/.X11-unix, as Xlib tries them.
bool x_socket_answers(int number)
{
    std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    for (bool abstract : {true, false}) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        memcpy(a.sun_path + abstract, name.c_str(), name.size());
        socklen_t len = (socklen_t)(offsetof(sockaddr_un, sun_path) + abstract + name.size());
        bool ok = connect(fd, (const sockaddr *)&a, len) == 0;
        close(fd);
        if (ok)
            return true;
    }
    return false;
}

// Why SDL could not open the X display DISPLAY names ([host]:number[.screen]).
std::string x_trouble(const char *display)
{
    if (!sdl_has_driver("x11"))
        return "this SDL library was built without X11 (install the system's own: libsdl2-2.0-0 on Debian)";
    const char *colon = strrchr(display, ':');
    if (!colon || !isdigit((unsigned char)colon[1]))
        return "that is not the name of a display (host:number)";
    std::string host(display, colon);
    if (!host.empty() && host != "unix")
        return "its X server cannot be reached, or turned the game away";
    if (!x_socket_answers(atoi(colon + 1)))
        return "no X server is running there";
    return "its X server turned the game away (see xhost and XAUTHORITY)";
}

int ignore_x_error(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

// SDL on the desktop the session has: X11 or Wayland, never one of the
// drivers that show nothing (offscreen, dummy), which SDL would quietly
// take otherwise.  A driver the user names in SDL_VIDEODRIVER is taken as
// asked.
bool sdl_desktop_video()
{
    if (const char *asked = envtable_get("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            return true;
        return no_window(std::string(" with SDL_VIDEODRIVER=") + asked + ": " + SDL_GetError());
    }
    const char *x = envtable_get("DISPLAY"), *wl = envtable_get("WAYLAND_DISPLAY"),
               *rt = envtable_get("XDG_RUNTIME_DIR");
    struct stat st;
    std::string wayland = wl && *wl ? wl : "";
    if (wayland.empty() && rt && *rt && stat((std::string(rt) + "/wayland-0").c_str(), &st) == 0)
        wayland = "wayland-0";
    bool have_x = x && *x;
    if (!have_x && wayland.empty())
        return no_window(": no display (neither DISPLAY nor a Wayland socket)");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, have_x && !wayland.empty() ? "x11,wayland" : have_x ? "x11" : "wayland");
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
        return true;
    if (have_x)
        return no_window(std::string(" on display ") + x + ": " + x_trouble(x));
    return no_window(" on the Wayland display " + wayland + ": " + SDL_GetError());
}

// Whether a window manager looks after the window: one that carries out
// SDL's full-screen request.  On an X server without one SDL would take the
// window for full screen while it stays as it is.  The manager's check
// window names itself; a property left behind by one that has gone names a
// window that is no more, which is why X errors are ignored meanwhile.
bool sdl_desktop_managed(SDL_Window *win)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11)
        return true; // a Wayland compositor always does
    Display *d = info.info.x11.display;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    auto named = [&](Window w, Window *out) {
        Atom type;
        int format;
        unsigned long n, left;
        unsigned char *data = nullptr;
        bool ok =
            XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &left, &data) == Success &&
            type == XA_WINDOW && format == 32 && n == 1;
        if (ok)
            *out = *(Window *)data;
        if (data)
            XFree(data);
        return ok;
    };
    XSync(d, False);
    int (*was)(Display *, XErrorEvent *) = XSetErrorHandler(ignore_x_error);
    Window wm = 0, self = 0;
    bool managed = named(DefaultRootWindow(d), &wm) && named(wm, &self) && self == wm;
    XSync(d, False);
    XSetErrorHandler(was);
    return managed;
}

void sdl_desktop_fullscreen(SDL_Window *win)
{
    F.fullscreen = !F.fullscreen;
    if (F.fullscreen) {
        SDL_GetWindowPosition(win, &F.windowed_x, &F.windowed_y);
        SDL_GetWindowSize(win, &F.windowed_w, &F.windowed_h);
        F.covering = !sdl_desktop_managed(win);
        SDL_Rect r;
        if (F.covering && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(win), &r) == 0) {
            // No one to ask: the window covers the display itself.
            SDL_SetWindowPosition(win, r.x, r.y);
            SDL_SetWindowSize(win, r.w, r.h);
            SDL_RaiseWindow(win);
        } else {
            F.covering = false;
            SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else {
        // SDL can keep the full-screen size as the window's own when it
        // comes back; ask for the old one.
        if (!F.covering)
            SDL_SetWindowFullscreen(win, 0);
        SDL_SetWindowSize(win, F.windowed_w, F.windowed_h);
        if (F.covering)
            SDL_SetWindowPosition(win, F.windowed_x, F.windowed_y);
        F.covering = false;
    }
}

int sdl_desktop_wait(SDL_Window *win, int ms)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!win || !SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11)
        return -1;
    // What was sent goes out, and what the server sent already is news:
    // one read of the connection, without the rest of SDL's pumping.
    Display *dpy = info.info.x11.display;
    if (XEventsQueued(dpy, QueuedAfterFlush) > 0)
        return 1;
    pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
    return poll(&p, 1, ms) > 0 ? 1 : 0;
}
