// host_sdl.cpp - the host with a window: the picture, the keyboard, the
// mouse and the speaker of the virtual PC on SDL2.
//
// The picture is the 320 x 200 screen (or the 80 x 25 text screen) as a VGA
// monitor showed it: stretched to 4:3, so each pixel is 1.2 times as tall as
// wide (or with square pixels, when the player's settings ask for them).
// To stay crisp at any window size it is enlarged as if by whole multiples
// with nearest-neighbour sampling and only then brought down to the final
// size with linear filtering, so a pixel edge is at most one output pixel
// soft and never smeared across its neighbours.  The scaling is done here,
// once per changed frame, into a streaming texture of the window's size
// that the renderer copies 1:1.  On X11 the scaled rows go
// straight into the window's own shared-memory surface instead, and only
// the rows whose source changed are scaled and sent: a GPU-less machine
// (where a renderer means software OpenGL) then stays nearly idle too.
#include "platform/host_sdl.h"
#include "platform/envtable.h"
#include "platform/host.h"
#include "platform/keytable.h"
#include "platform/machine.h"
#include "platform/pacing.h"
#include "platform/pad.h"
#include "platform/render.h"
#include "platform/scaler.h"
#include "platform/script.h"
#include "platform/settings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int PAUSED_WAKE_MS = 100; // how often a paused window's wait looks up from the window's events

// The host side of the machine.
struct sdl_state {
    pacing pace;                // what the machine shows, what was shown and when
    SDL_Window *win;            // the window, null before open and after quit
    SDL_Renderer *ren;          // its renderer
    SDL_Surface *surf;          // the window's own pixels (X11), or null
    int surf_w, surf_h;         // its size when last drawn
    bool use_surface;           // draw into surf instead of a renderer
    std::vector<uint32_t> prev; // the source picture shown last
    int prev_w, prev_h;         // its size
    SDL_Texture *tex;           // the scaled picture, streaming, window pixels
    int tex_w, tex_h;           // size of tex
    scaler scale;               // the enlarging's maps for the current sizes
    uint64_t t0;                // performance counter at the host clock's 0 (moved on by pauses)
    uint64_t freq;              // performance counter frequency
    bool focused;               // one of the game's windows has the keyboard (or none has said otherwise)
    bool minimized;             // the window is minimised
    bool closing;               // the user closed the window: the game must run to see it
    bool paused;                // the host clock stands still: the game waits in the background
    uint64_t paused_at_us;      //   at this time of the host clock
    std::string status;         // what the game's title says (pc_title), shown when not paused
    bool force_present;         // the window needs a redraw
    std::vector<uint32_t> px;   // rendered pixels
    SDL_Rect dst;               // where the picture sits in the window
    bool pointer_drawn;         // the game draws its own mouse pointer now
    bool over_picture;          // the host pointer was over the picture at its last motion
    bool cursor_hidden;         // the host's cursor is hidden
    bool fullscreen;            // full screen (Alt+Enter)
    bool covering;              //   made by the window covering the display itself
    int windowed_x, windowed_y; // the window's place before it went full screen
    int windowed_w, windowed_h; //   and its size
    host_settings
        settings;   // ZEP_SCALE, ZEP_FULLSCREEN, ZEP_ASPECT, ZEP_VOLUME, ZEP_PAUSE_UNFOCUSED, ZEP_KEYS (when open)
    bool drop_text; // the last key pressed is mapped (ZEP_KEYS): its typed text is not the game's
    int next_shot;  // F12: the number to try first for the next screenshot
    std::thread shot_writer;          //   writes the last one, joined before the next and at quit
    std::unique_ptr<pc_display> shot; //   the display it writes, as it was at the key press
    FILE *bench_log;                  // ZEP_LATENCY_LOG: key presses and presents, for bench/ (else null)
};

sdl_state W;

// The benchmarks' record (ZEP_LATENCY_LOG=file, off by default): a line
// "key TIME SCANCODE" for each key pressed, at the time SDL stamped it, and
// "present TIME SEEN" for each picture presented (SEEN 1 when it is not all
// black), in microseconds of the calendar clock, so that a script can take
// the start-up time from its own clock and a key's latency as the time to
// the next present.
void bench_note(const char *what, int64_t ago_us, int code)
{
    if (!W.bench_log)
        return;
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    int64_t us = (int64_t)t.tv_sec * 1000000 + t.tv_nsec / 1000 - ago_us;
    fprintf(W.bench_log, "%s %lld %d\n", what, (long long)us, code);
    fflush(W.bench_log);
}

// SDL's scancodes are the USB usages of the keys, which the key table
// knows.  The window types printable characters itself, from the user's
// layout (SDL_TEXTINPUT), so the scan byte says so.  A key the player
// mapped to another (ZEP_KEYS) is that key to the machine, which types its
// character itself; the text the layout typed for it goes.
void queue_key(SDL_Scancode sc, bool down, pc_evqueue *q)
{
    const pc_key *host = key_by_usb((uint16_t)sc), *k = settings_key(W.settings, host);
    if (!k)
        return;
    bool mapped = k != host;
    if (down)
        W.drop_text = mapped;
    if (k->code & SC1_E0)
        q->push(EV_SCAN, 0xE0, !mapped);
    q->push(EV_SCAN, (k->code & 0x7F) | (down ? 0 : 0x80), !mapped);
}

// Typed text, as the code page 437 characters a DOS program knows.
void queue_text(const char *utf8, pc_evqueue *q)
{
    if (W.drop_text) {
        W.drop_text = false; // SDL sends a key's text right after the key
        return;
    }
    uint8_t cp[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    int n = key_text_cp437(utf8, cp, (int)sizeof cp);
    for (int i = 0; i < n; i++)
        q->push(EV_TEXT, cp[i]);
}

// The drawable's size in pixels.  On the X11 path that is the surface the
// rows go into: after a switch to or from full screen the window reports
// its new size before SDL has a surface of that size, and a picture
// placed for the one but drawn into the other ends up cropped.
void output_size(int *ow, int *oh)
{
    if (W.use_surface && W.surf) {
        *ow = W.surf->w;
        *oh = W.surf->h;
    } else if (W.use_surface) {
        SDL_GetWindowSizeInPixels(W.win, ow, oh);
    } else {
        SDL_GetRendererOutputSize(W.ren, ow, oh);
    }
}

// The picture's shape: 4:3 as a VGA monitor showed it, or with square
// pixels 16:10 (the 320 x 200 screen as it is).
void picture_ratio(int *across, int *down)
{
    *across = W.settings.aspect ? 4 : 8;
    *down = W.settings.aspect ? 3 : 5;
}

void place_picture()
{
    int ow, oh, across, down;
    output_size(&ow, &oh);
    picture_ratio(&across, &down);
    int dw = ow, dh = ow * down / across;
    if (dh > oh) {
        dh = oh;
        dw = oh * across / down;
    }
    W.dst = {(ow - dw) / 2, (oh - dh) / 2, dw, dh};
}

// The window point (x, y) in 320 x 200 screen pixels, through the same
// placing and scaling as the picture; true when it is over the picture.
bool to_screen(int x, int y, int *sx, int *sy)
{
    // Mouse events come in window points; the picture is placed in pixels.
    // The point's centre decides which picture pixel it is over.
    int ww, wh, ow, oh;
    SDL_GetWindowSize(W.win, &ww, &wh);
    output_size(&ow, &oh);
    double px = ww ? (x + 0.5) * ow / ww : x, py = wh ? (y + 0.5) * oh / wh : y;
    double fx = W.dst.w ? (px - W.dst.x) * 320 / W.dst.w : 0, fy = W.dst.h ? (py - W.dst.y) * 200 / W.dst.h : 0;
    *sx = (int)std::floor(fx);
    *sy = (int)std::floor(fy);
    return fx >= 0 && fx < 320 && fy >= 0 && fy < 200;
}

// The host's cursor stays out of the way over the picture while the game
// draws a pointer of its own, and is there everywhere else.
void update_cursor()
{
    bool hide = W.pointer_drawn && W.over_picture;
    if (hide != W.cursor_hidden) {
        SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
        W.cursor_hidden = hide;
    }
}

void toggle_fullscreen()
{
    W.fullscreen = !W.fullscreen;
    if (W.fullscreen) {
        SDL_GetWindowPosition(W.win, &W.windowed_x, &W.windowed_y);
        SDL_GetWindowSize(W.win, &W.windowed_w, &W.windowed_h);
        W.covering = !sdl_desktop_managed(W.win);
        SDL_Rect r;
        if (W.covering && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(W.win), &r) == 0) {
            // No one to ask: the window covers the display itself.
            SDL_SetWindowPosition(W.win, r.x, r.y);
            SDL_SetWindowSize(W.win, r.w, r.h);
            SDL_RaiseWindow(W.win);
        } else {
            W.covering = false;
            SDL_SetWindowFullscreen(W.win, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else {
        // SDL can keep the full-screen size as the window's own when it
        // comes back; ask for the old one.
        if (!W.covering)
            SDL_SetWindowFullscreen(W.win, 0);
        SDL_SetWindowSize(W.win, W.windowed_w, W.windowed_h);
        if (W.covering)
            SDL_SetWindowPosition(W.win, W.windowed_x, W.windowed_y);
        W.covering = false;
    }
    W.force_present = true;
    W.surf = nullptr;
}

// F12: the screen as the machine holds it at the key press, into the
// home.  Compressing a text screen takes a few tens of milliseconds, so a
// thread of its own writes it while the game goes on.
void finish_screenshot()
{
    if (W.shot_writer.joinable())
        W.shot_writer.join();
}

void screenshot()
{
    finish_screenshot();
    if (!W.shot)
        W.shot = std::make_unique<pc_display>();
    *W.shot = *W.pace.disp;
    W.shot_writer = std::thread([] {
        int n = render_save_screenshot(*W.shot, pc_home(), &W.next_shot);
        if (n)
            fprintf(stderr, "zep: screenshot %s/zep%04d.png\n", pc_home(), n);
        else
            fprintf(stderr, "zep: cannot write a screenshot in %s\n", pc_home());
    });
}

// The window's title: the game's own state, or that it waits in the
// background.
void show_title()
{
    std::string t = "Zep";
    const char *status = W.paused ? "paused while in the background" : W.status.c_str();
    if (*status)
        t = t + " - " + status;
    SDL_SetWindowTitle(W.win, t.c_str());
}

uint64_t counter_us(uint64_t counter)
{
    return (uint64_t)((double)(counter - W.t0) * 1e6 / (double)W.freq);
}

// While no window of the game has the keyboard, or the window is
// minimised, the host clock stands still (ZEP_PAUSE_UNFOCUSED), and with
// it the virtual PC: the game goes on where it was when the player comes
// back.  A close always gets through.
void update_pause()
{
    bool pause = W.settings.pause_unfocused && !W.closing && (!W.focused || W.minimized);
    if (pause == W.paused)
        return;
    if (pause) {
        sdl_audio_pause(true); // the sound stops with the clock
        W.paused_at_us = counter_us(SDL_GetPerformanceCounter());
        W.paused = true;
    } else {
        W.t0 = SDL_GetPerformanceCounter() - (uint64_t)((double)W.paused_at_us * (double)W.freq / 1e6);
        W.paused = false;
        sdl_audio_pause(false);
    }
    show_title();
}

// The focus and the minimising of the game's windows; false for other
// window events.
bool focus_event(const SDL_WindowEvent &w)
{
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: W.focused = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: W.focused = false; break; // to the other window of ours: it gains it next
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (w.windowID != SDL_GetWindowID(W.win))
            return false;
        W.minimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        if (w.windowID != SDL_GetWindowID(W.win))
            return false;
        W.minimized = false;
        W.force_present = true;
        W.surf = nullptr;
        break;
    default: return false;
    }
    update_pause();
    return true;
}

void closed(pc_evqueue *q)
{
    W.closing = true;
    update_pause();
    q->push(EV_CLOSE);
}

void handle(const SDL_Event &e, pc_evqueue *q)
{
    switch (e.type) {
    case SDL_QUIT: closed(q); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
            if (!e.key.repeat) {
                toggle_fullscreen();
            }
            break;
        }
        if (e.key.keysym.scancode == SDL_SCANCODE_F12) {
            // The window's own key: the game never sees it.
            if (down && !e.key.repeat)
                screenshot();
            break;
        }
        if (down && !e.key.repeat)
            bench_note("key", (int64_t)(SDL_GetTicks() - e.key.timestamp) * 1000, e.key.keysym.scancode);
        queue_key(e.key.keysym.scancode, down, q); // repeats send the make code again
        break;
    }
    case SDL_TEXTINPUT: queue_text(e.text.text, q); break;
    case SDL_MOUSEMOTION: {
        if (e.motion.windowID != SDL_GetWindowID(W.win))
            break; // over the second monitor
        int sx, sy;
        W.over_picture = to_screen(e.motion.x, e.motion.y, &sx, &sy);
        update_cursor();
        q->push(EV_MOUSE, sx, sy);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.windowID == SDL_GetWindowID(W.win) &&
            (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT))
            q->push(EV_BUTTON, e.button.button == SDL_BUTTON_LEFT ? 0 : 1, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_WINDOWEVENT:
        if (focus_event(e.window))
            break;
        if (sdl_mono_event(e.window))
            break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            // With the second monitor open SDL sends no quit for this one.
            closed(q);
            break;
        }
        // Exposed, resized, moved to another display, full screen or back:
        // draw the whole picture again at the new size.
        W.force_present = true;
        W.surf = nullptr;
        break;
    default: sdl_pads_event(e, q); break;
    }
}

bool changed(uint64_t now)
{
    return W.force_present || pacing_changed(&W.pace, now);
}

// The X11 path: rows go straight into the window's shared memory, and only
// what changed is scaled and sent.
void present_surface(int w, int h, bool repaint)
{
    // Ask every time: SDL replaces the surface when the window's size
    // changes, and the old one must not be written any more.
    bool all = false;
    SDL_Surface *now = SDL_GetWindowSurface(W.win);
    if (!now || now->format->BytesPerPixel != 4 || now->format->Rmask != 0xFF0000u) {
        // Not a surface we can write: fall back to the renderer.
        W.use_surface = false;
        W.surf = nullptr;
        W.ren = SDL_CreateRenderer(W.win, -1, 0);
        return;
    }
    if (now != W.surf || now->w != W.surf_w || now->h != W.surf_h) {
        W.surf = now;
        W.surf_w = now->w;
        W.surf_h = now->h;
        all = true;
    }
    SDL_Rect old = W.dst;
    place_picture();
    if (W.dst.w < 1 || W.dst.h < 1)
        return;
    if (repaint || old.x != W.dst.x || old.y != W.dst.y || old.w != W.dst.w || old.h != W.dst.h || w != W.prev_w ||
        h != W.prev_h)
        all = true;
    static std::vector<bool> changed;
    changed.assign(h, true);
    if (!all)
        for (int y = 0; y < h; y++)
            changed[y] = memcmp(&W.px[(size_t)y * w], &W.prev[(size_t)y * w], (size_t)w * 4) != 0;

    if (SDL_MUSTLOCK(W.surf))
        SDL_LockSurface(W.surf);
    if (all)
        SDL_FillRect(W.surf, nullptr, 0xFF000000u);
    uint8_t *origin = (uint8_t *)W.surf->pixels + (size_t)W.dst.y * W.surf->pitch + (size_t)W.dst.x * 4;
    static std::vector<scaler_band> bands;
    static std::vector<SDL_Rect> rects;
    bands.clear();
    scaler_run(&W.scale, W.px.data(), w, h, origin, W.surf->pitch, W.dst.w, W.dst.h, all ? nullptr : &changed, &bands);
    if (SDL_MUSTLOCK(W.surf))
        SDL_UnlockSurface(W.surf);
    if (all) {
        SDL_UpdateWindowSurface(W.win);
    } else if (!bands.empty()) {
        rects.clear();
        for (const scaler_band &b : bands)
            rects.push_back({W.dst.x, W.dst.y + b.y, W.dst.w, b.h});
        SDL_UpdateWindowSurfaceRects(W.win, rects.data(), (int)rects.size());
    }
    W.prev.swap(W.px); // what was shown; px is drawn afresh next time
    W.px.resize(RENDER_MAX_PIXELS);
    W.prev_w = w;
    W.prev_h = h;
}

void present_picture(uint64_t now);

void present(uint64_t now)
{
    present_picture(now);
    if (W.bench_log) {
        // Whether anything but black is on view: the start-up time is the
        // time to the first such picture.
        int w, h;
        render_display(*W.pace.disp, W.px.data(), &w, &h, W.pace.blink_on);
        bool seen = false;
        for (int i = 0; i < w * h && !seen; i++)
            seen = (W.px[i] & 0xFFFFFFu) != 0;
        bench_note("present", 0, seen);
    }
}

void present_picture(uint64_t now)
{
    bool repaint = W.force_present; // the window was exposed or resized
    W.force_present = false;
    bool blink = pacing_presented(&W.pace, now);
    int w, h;
    render_display(*W.pace.disp, W.px.data(), &w, &h, blink);
    if (W.use_surface) {
        present_surface(w, h, repaint);
        return;
    }
    place_picture();
    if (W.dst.w < 1 || W.dst.h < 1)
        return;
    if (!W.tex || W.tex_w != W.dst.w || W.tex_h != W.dst.h) {
        if (W.tex)
            SDL_DestroyTexture(W.tex);
        W.tex = SDL_CreateTexture(W.ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W.dst.w, W.dst.h);
        if (!W.tex)
            return;
        SDL_SetTextureScaleMode(W.tex, SDL_ScaleModeNearest);
        W.tex_w = W.dst.w;
        W.tex_h = W.dst.h;
    }
    void *pixels;
    int pitch;
    if (SDL_LockTexture(W.tex, nullptr, &pixels, &pitch) != 0)
        return;
    scaler_run(&W.scale, W.px.data(), w, h, (uint8_t *)pixels, pitch, W.tex_w, W.tex_h, nullptr, nullptr);
    SDL_UnlockTexture(W.tex);
    SDL_SetRenderDrawColor(W.ren, 0, 0, 0, 255);
    SDL_RenderClear(W.ren);
    SDL_RenderCopy(W.ren, W.tex, nullptr, &W.dst);
    SDL_RenderPresent(W.ren);
}

uint64_t now_us()
{
    return W.paused ? W.paused_at_us : counter_us(SDL_GetPerformanceCounter());
}

void maybe_present()
{
    uint64_t now = now_us();
    // Paused, the clock stands still, but a window uncovered meanwhile
    // must be drawn again.
    if ((now >= W.pace.next_present_us || W.paused) && changed(now))
        present(now);
    sdl_mono_present(W.win);
}

// The window's first size: ZEP_SCALE times the picture's smallest size,
// or the largest whole multiple that fits the desktop when that is less.
void window_size(int *w, int *h)
{
    int across, down;
    picture_ratio(&across, &down);
    int base_h = VGA_W * down / across; // 240 at 4:3, 200 with square pixels
    int k = W.settings.scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= VGA_W && usable.h >= base_h)
        while (k > 1 && (k * VGA_W > usable.w || k * base_h > usable.h))
            k--;
    *w = k * VGA_W;
    *h = k * base_h;
}

bool open(const pc_display *d)
{
    W.pace.disp = d;
    if (!sdl_desktop_video())
        return false;
    const char *drv = SDL_GetCurrentVideoDriver();
    W.settings = settings_load();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // X11 windows keep their own pixels in shared memory; without this SDL
    // would route them through OpenGL, in software where there is no GPU.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    int win_w, win_h;
    window_size(&win_w, &win_h);
    // Full screen from the start is the desktop's size before the window
    // shows; Alt+Enter then brings the window of the chosen size.
    W.win = SDL_CreateWindow("Zep", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, win_w, win_h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!W.win) {
        fprintf(stderr, "zep: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    int across, down;
    picture_ratio(&across, &down);
    SDL_SetWindowMinimumSize(W.win, VGA_W, VGA_W * down / across);
    if (W.settings.fullscreen)
        toggle_fullscreen();
    SDL_ShowWindow(W.win);
    // The picture arrives scaled, so the renderer only copies it 1:1: the
    // software renderer does that with a plain blit, where a GPU-less
    // OpenGL would rasterise a textured quad.  SDL_RENDER_DRIVER overrides.
    W.use_surface = drv && !strcmp(drv, "x11") && !envtable_get("SDL_RENDER_DRIVER");
    if (!W.use_surface) {
        W.ren = envtable_get("SDL_RENDER_DRIVER") ? SDL_CreateRenderer(W.win, -1, 0) : nullptr;
        if (!W.ren)
            W.ren = SDL_CreateRenderer(W.win, -1, SDL_RENDERER_SOFTWARE);
        if (!W.ren)
            W.ren = SDL_CreateRenderer(W.win, -1, 0);
    }
    if (!W.use_surface && !W.ren) {
        fprintf(stderr, "zep: cannot draw in the window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    W.px.resize(RENDER_MAX_PIXELS);
    sdl_mono_start(d);
    W.freq = SDL_GetPerformanceFrequency();
    W.t0 = SDL_GetPerformanceCounter();
    W.focused = true; // until the window system says otherwise: without a window manager it may never say
    W.minimized = W.closing = W.paused = false;
    W.force_present = true;
    if (const char *log = envtable_get("ZEP_LATENCY_LOG"))
        W.bench_log = fopen(log, "w");
    SDL_StartTextInput();
    // However the program ends, a shot being written is finished first.
    atexit(finish_screenshot);
    // Pads are a bonus: without the subsystem the keyboard still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    sdl_audio_open(W.settings.volume, now_us);
    return true;
}

void poll(pc_evqueue *q)
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e, q);
    maybe_present();
}

// Until the window's next event or ms have passed.  Paused, the clock
// stands still: only the window's events matter, and the machine hears of
// a Ctrl-C from the terminal now and then.
bool window_sleep(int ms, pc_evqueue *q)
{
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, W.paused ? PAUSED_WAKE_MS : ms))
        handle(e, q); // input waits for the machine's next tick all the same
    return !W.paused;
}

void wait_until(uint64_t t, pc_evqueue *q)
{
    static const pacing_hooks hooks = {poll, now_us, changed, window_sleep};
    pacing_wait(&W.pace, hooks, t, q);
}

void quit(int status, const char *last_text)
{
    if (!W.win)
        return;
    // The last screen stays in view while a failure is explained.
    W.force_present = true;
    present(now_us());
    script_finish();
    if (status != 0 && !script_loaded()) {
        std::string msg = last_text && *last_text ? last_text : "The game ended with an error.";
        msg += "\n\n(exit status " + std::to_string(status) + ")";
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zep", msg.c_str(), W.win);
    }
    sdl_audio_close();
    sdl_mono_close();
    pad_reset();
    finish_screenshot(); // the last shot is whole before the program ends
    // A window opened again (the tests) makes its own.
    if (W.tex)
        SDL_DestroyTexture(W.tex);
    if (W.ren)
        SDL_DestroyRenderer(W.ren);
    W.tex = nullptr;
    W.ren = nullptr;
    W.surf = nullptr;
    W.win = nullptr;
    SDL_Quit();
}

// "Zep", or "Zep - " and a state the picture does not show.
void title(const char *status)
{
    W.status = status ? status : "";
    if (W.win)
        show_title();
}

void pointer(bool drawn)
{
    W.pointer_drawn = drawn;
    if (W.win)
        update_cursor();
}

} // namespace

int host_volume()
{
    return W.win ? W.settings.volume : SETTINGS_DEFAULT.volume;
}

const pc_host host_sdl = {"sdl", false, open, now_us, poll, wait_until, sdl_audio_speaker, quit, title, pointer};
