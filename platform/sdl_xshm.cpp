// sdl_xshm.cpp - the window's pixels in memory shared with the X server,
// ours rather than SDL's.  SDL's own window surface waits for the server
// at every update (a round trip, and a sleep of the game's thread while
// the server copies); here an update is sent and the game goes on.  No
// wait is needed: the server takes the requests in order, so a rectangle
// it reads after the next frame has begun holds pixels of that frame,
// which its own update sends again, and the window ends up with the last
// picture either way.  Where the server cannot share memory with us (it
// runs on another machine, or has no MIT-SHM) or this is no X11 window,
// the picture goes through SDL as before.
#include "platform/host_sdl.h"

#if defined(__linux__)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// The shared picture.
struct xshm_state {
    Display *dpy;        // the window's connection (SDL's), null when not in use
    Window xwin;         //   the window
    Visual *visual;      //   its visual
    int depth;           //   and depth
    GC gc;               // for the puts
    XImage *img;         // the picture, null before the first size
    XShmSegmentInfo seg; //   its shared memory
    bool refused;        // the server refused the memory (an error while attaching)
};
xshm_state X;

int refuse(Display *, XErrorEvent *)
{
    X.refused = true;
    return 0;
}

void drop_image()
{
    if (!X.img)
        return;
    XShmDetach(X.dpy, &X.seg);
    XSync(X.dpy, False); // the server lets go before the memory does
    shmdt(X.seg.shmaddr);
    X.img->data = nullptr; // not Xlib's to free
    XDestroyImage(X.img);
    X.img = nullptr;
}

} // namespace

bool sdl_xshm_open(SDL_Window *win)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display *dpy = info.info.x11.display;
    XWindowAttributes a;
    if (!XShmQueryExtension(dpy) || !XGetWindowAttributes(dpy, info.info.x11.window, &a))
        return false;
    // The pixels as the scaler makes them: 0xXXRRGGBB in 32 bits.
    if ((a.depth != 24 && a.depth != 32) || a.visual->red_mask != 0xFF0000u || a.visual->green_mask != 0xFF00u ||
        a.visual->blue_mask != 0xFFu)
        return false;
    X = xshm_state{};
    X.dpy = dpy;
    X.xwin = info.info.x11.window;
    X.visual = a.visual;
    X.depth = a.depth;
    X.gc = XCreateGC(dpy, X.xwin, 0, nullptr);
    return true;
}

uint8_t *sdl_xshm_pixels(int w, int h, int *pitch)
{
    if (!X.dpy)
        return nullptr;
    if (X.img && X.img->width == w && X.img->height == h) {
        *pitch = X.img->bytes_per_line;
        return (uint8_t *)X.img->data;
    }
    drop_image();
    if (w < 1 || h < 1)
        return nullptr;
    XImage *img =
        XShmCreateImage(X.dpy, X.visual, (unsigned)X.depth, ZPixmap, nullptr, &X.seg, (unsigned)w, (unsigned)h);
    if (!img)
        return nullptr;
    if (img->bits_per_pixel != 32) {
        XDestroyImage(img);
        return nullptr;
    }
    X.seg.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * (size_t)h, IPC_CREAT | 0600);
    void *mem = X.seg.shmid < 0 ? (void *)-1 : shmat(X.seg.shmid, nullptr, 0);
    if (mem == (void *)-1) {
        if (X.seg.shmid >= 0)
            shmctl(X.seg.shmid, IPC_RMID, nullptr);
        XDestroyImage(img);
        return nullptr;
    }
    X.seg.shmaddr = img->data = (char *)mem;
    X.seg.readOnly = False;
    // A server on another machine refuses the segment, with an error.
    XSync(X.dpy, False);
    X.refused = false;
    int (*was)(Display *, XErrorEvent *) = XSetErrorHandler(refuse);
    XShmAttach(X.dpy, &X.seg);
    XSync(X.dpy, False);
    XSetErrorHandler(was);
    shmctl(X.seg.shmid, IPC_RMID, nullptr); // gone when both have let go
    if (X.refused) {
        shmdt(mem);
        img->data = nullptr;
        XDestroyImage(img);
        XFreeGC(X.dpy, X.gc);
        X = xshm_state{}; // and not asked again
        return nullptr;
    }
    X.img = img;
    *pitch = img->bytes_per_line;
    return (uint8_t *)mem;
}

void sdl_xshm_put(const SDL_Rect *rects, int n)
{
    if (!X.img)
        return;
    for (int i = 0; i < n; i++)
        XShmPutImage(X.dpy, X.xwin, X.gc, X.img, rects[i].x, rects[i].y, rects[i].x, rects[i].y, (unsigned)rects[i].w,
                     (unsigned)rects[i].h, False);
    XFlush(X.dpy);
}

void sdl_xshm_close()
{
    if (!X.dpy)
        return;
    drop_image();
    XFreeGC(X.dpy, X.gc);
    X = xshm_state{};
}

#else

bool sdl_xshm_open(SDL_Window *)
{
    return false;
}
uint8_t *sdl_xshm_pixels(int, int, int *)
{
    return nullptr;
}
void sdl_xshm_put(const SDL_Rect *, int) {}
void sdl_xshm_close() {}

#endif
