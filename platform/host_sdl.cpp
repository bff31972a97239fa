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
#include "platform/host.h"
#include "platform/keytable.h"
#include "platform/machine.h"
#include "platform/pad.h"
#include "platform/render.h"
#include "platform/script.h"
#include "platform/settings.h"
#include "platform/synth.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int PAUSED_WAKE_MS = 100; // how often a paused window's wait looks up from the window's events

// The host side of the machine.
struct sdl_state {
    const pc_display *disp;               // what the machine shows
    SDL_Window *win;                      // the window, null before open and after quit
    SDL_Renderer *ren;                    // its renderer
    SDL_Surface *surf;                    // the window's own pixels (X11), or null
    int surf_w, surf_h;                   // its size when last drawn
    bool use_surface;                     // draw into surf instead of a renderer
    std::vector<uint32_t> prev;           // the source picture shown last
    int prev_w, prev_h;                   // its size
    SDL_Texture *tex;                     // the scaled picture, streaming, window pixels
    int tex_w, tex_h;                     // size of tex
    int map_src_w, map_src_h;             // sizes the scaling maps were made for
    std::vector<int> col_a, col_b, col_w; // per output column: source columns, weight of b
    std::vector<int> row_a, row_b, row_w; // per output row: the same
    std::vector<uint32_t> wide;           // every source row widened to the output
    int col_k;                            // whole horizontal factor, 0 when columns blend
    uint64_t t0;                          // performance counter at the host clock's 0 (moved on by pauses)
    uint64_t freq;                        // performance counter frequency
    bool focused;                         // one of the game's windows has the keyboard (or none has said otherwise)
    bool minimized;                       // the window is minimised
    bool closing;                         // the user closed the window: the game must run to see it
    bool paused;                          // the host clock stands still: the game waits in the background
    uint64_t paused_at_us;                //   at this time of the host clock
    std::string status;                   // what the game's title says (pc_title), shown when not paused
    uint64_t next_present_us;             // earliest time of the next present
    bool force_present;                   // the window needs a redraw
    pc_display shown;                     // what was presented last
    bool shown_valid;                     // shown holds a presented display
    std::vector<uint32_t> px;             // rendered pixels
    bool blink_on;                        // text-mode blink phase shown last
    SDL_Rect dst;                         // where the picture sits in the window
    bool pointer_drawn;                   // the game draws its own mouse pointer now
    bool over_picture;                    // the host pointer was over the picture at its last motion
    bool cursor_hidden;                   // the host's cursor is hidden
    SDL_AudioDeviceID audio;              // 0 when silent
    SDL_Window *mono_win;                 // the second monitor: the monochrome screen, once written to
    SDL_Renderer *mono_ren;               //   its renderer
    SDL_Texture *mono_tex;                //   and its picture
    uint8_t mono_shown[TEXT_BYTES];       // the monochrome screen as last shown (blank at start)
    bool mono_closed;                     // the user closed the second window: it stays closed
    bool fullscreen;                      // full screen (Alt+Enter)
    bool covering;                        //   made by the window covering the display itself
    int windowed_x, windowed_y;           // the window's place before it went full screen
    int windowed_w, windowed_h;           //   and its size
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

// The speaker's sound: the changes come from the program's thread, the
// audio callback renders them (synth.h).
synth SY;

uint64_t now_us();

void audio_cb(void *, Uint8 *stream, int len)
{
    uint64_t now = (uint64_t)((double)machine_time_of_host(now_us()) * PC_PIT_HZ / 1e6);
    synth_fill(&SY, now, (float *)stream, len / (int)sizeof(float));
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

void close_mono()
{
    if (W.mono_tex)
        SDL_DestroyTexture(W.mono_tex);
    if (W.mono_ren)
        SDL_DestroyRenderer(W.mono_ren);
    if (W.mono_win)
        SDL_DestroyWindow(W.mono_win);
    W.mono_tex = nullptr;
    W.mono_ren = nullptr;
    W.mono_win = nullptr;
    W.mono_closed = true;
}

// The monochrome screen on a second monitor, as a developer had one beside
// the VGA screen: opened when something is first written there (the debug
// console), redrawn when it changes.
void present_mono()
{
    if (W.mono_closed || !memcmp(W.disp->mono, W.mono_shown, TEXT_BYTES))
        return;
    if (!W.mono_win) {
        // Beside the game's window where the screen has room, else over
        // its corner.
        int x, y, w, h;
        SDL_GetWindowPosition(W.win, &x, &y);
        SDL_GetWindowSize(W.win, &w, &h);
        SDL_Rect usable;
        int mx = x + 40, my = y + 40;
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(W.win), &usable) == 0 &&
            x + w + RENDER_MONO_W <= usable.x + usable.w) {
            mx = x + w;
            my = y;
        }
        W.mono_win = SDL_CreateWindow("Zep - monochrome screen", mx, my, RENDER_MONO_W, RENDER_MONO_H,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        W.mono_ren = W.mono_win ? SDL_CreateRenderer(W.mono_win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        W.mono_tex = W.mono_ren ? SDL_CreateTexture(W.mono_ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                    RENDER_MONO_W, RENDER_MONO_H)
                                : nullptr;
        if (!W.mono_tex) {
            close_mono();
            return;
        }
        SDL_RenderSetLogicalSize(W.mono_ren, RENDER_MONO_W, RENDER_MONO_H);
        SDL_RaiseWindow(W.win); // the game keeps the keyboard
    }
    memcpy(W.mono_shown, W.disp->mono, TEXT_BYTES);
    static std::vector<uint32_t> px(RENDER_MONO_W * RENDER_MONO_H);
    render_mono(*W.disp, px.data());
    SDL_UpdateTexture(W.mono_tex, nullptr, px.data(), RENDER_MONO_W * 4);
    SDL_RenderClear(W.mono_ren);
    SDL_RenderCopy(W.mono_ren, W.mono_tex, nullptr, nullptr);
    SDL_RenderPresent(W.mono_ren);
}

int ignore_x_error(Display *, XErrorEvent *)
{
    return 0;
}

// Whether a window manager looks after the window: one that carries out
// SDL's full-screen request.  On an X server without one SDL would take the
// window for full screen while it stays as it is.  The manager's check
// window names itself; a property left behind by one that has gone names a
// window that is no more, which is why X errors are ignored meanwhile.
bool window_manager()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(W.win, &info) || info.subsystem != SDL_SYSWM_X11)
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

void toggle_fullscreen()
{
    W.fullscreen = !W.fullscreen;
    if (W.fullscreen) {
        SDL_GetWindowPosition(W.win, &W.windowed_x, &W.windowed_y);
        SDL_GetWindowSize(W.win, &W.windowed_w, &W.windowed_h);
        W.covering = !window_manager();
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

// Game controllers: any pad SDL's controller database knows, opened when
// it is plugged in (SDL reports the ones present at start the same way)
// and closed when it is pulled out.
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
    *W.shot = *W.disp;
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
        if (W.audio)
            SDL_PauseAudioDevice(W.audio, 1); // the sound stops with the clock
        W.paused_at_us = counter_us(SDL_GetPerformanceCounter());
        W.paused = true;
    } else {
        W.t0 = SDL_GetPerformanceCounter() - (uint64_t)((double)W.paused_at_us * (double)W.freq / 1e6);
        W.paused = false;
        if (W.audio)
            SDL_PauseAudioDevice(W.audio, 0);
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
    case SDL_CONTROLLERDEVICEADDED: pad_added(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: pad_removed(e.cdevice.which, q); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: pad_pressed(e.cbutton, q); break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pad_axis_moved(e.caxis.which, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PAD_LEFT_X : PAD_LEFT_Y,
                           e.caxis.value, q);
        break;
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
        if (W.mono_win && e.window.windowID == SDL_GetWindowID(W.mono_win)) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                close_mono();
            else
                memset(W.mono_shown, 0, sizeof W.mono_shown); // draw it again
            break;
        }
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
    default: break;
    }
}

bool changed(uint64_t now)
{
    return W.force_present || !W.shown_valid || render_changed(W.shown, W.blink_on, *W.disp, render_blink_phase(now));
}

// For each of out output positions: the two source positions it takes
// from and the weight (0..256) of the second, as if the n source pixels had
// first been enlarged k = ceil(out / n) times by repetition and the result
// then brought down to out pixels by linear filtering.
void scale_map(int n, int out, std::vector<int> &a, std::vector<int> &b, std::vector<int> &w)
{
    a.resize(out);
    b.resize(out);
    w.resize(out);
    int k = (out + n - 1) / n;
    if (k < 1)
        k = 1;
    int64_t big = (int64_t)n * k;
    for (int o = 0; o < out; o++) {
        // Centre of output pixel o in enlarged pixels, in 1/256 steps.
        int64_t p = ((2 * (int64_t)o + 1) * big * 256) / (2 * (int64_t)out) - 128;
        if (p < 0)
            p = 0;
        int64_t i0 = p >> 8, f = p & 255;
        int64_t i1 = i0 + 1 < big ? i0 + 1 : big - 1;
        a[o] = (int)(i0 / k);
        b[o] = (int)(i1 / k);
        w[o] = a[o] == b[o] ? 0 : (int)f;
    }
}

inline uint32_t mix(uint32_t x, uint32_t y, int w)
{
    if (w == 0)
        return x;
    uint32_t rb = ((x & 0xFF00FFu) * (uint32_t)(256 - w) + (y & 0xFF00FFu) * (uint32_t)w) >> 8;
    uint32_t g = ((x & 0x00FF00u) * (uint32_t)(256 - w) + (y & 0x00FF00u) * (uint32_t)w) >> 8;
    return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// Each of the n / K source pixels K times, K known when compiled so that
// the copies are unrolled: this runs over every changed row of every frame.
template <int K>
void repeat_columns(const uint32_t *src, uint32_t *out, int n)
{
    for (int i = 0; i < n / K; i++)
        for (int j = 0; j < K; j++)
            out[i * K + j] = src[i];
}

typedef uint32_t u32x4 __attribute__((vector_size(16)));
typedef uint8_t u8x16 __attribute__((vector_size(16)));
typedef uint16_t u16x16 __attribute__((vector_size(32)));

// Three times, the default window's factor: four pixels at a time become
// twelve in three vector stores.
template <>
void repeat_columns<3>(const uint32_t *src, uint32_t *out, int n)
{
    int i = 0, m = n / 3;
    for (; i + 4 <= m; i += 4) {
        u32x4 v;
        memcpy(&v, src + i, sizeof v);
        u32x4 a = __builtin_shufflevector(v, v, 0, 0, 0, 1);
        u32x4 b = __builtin_shufflevector(v, v, 1, 1, 2, 2);
        u32x4 c = __builtin_shufflevector(v, v, 2, 3, 3, 3);
        memcpy(out + 3 * i, &a, sizeof a);
        memcpy(out + 3 * i + 4, &b, sizeof b);
        memcpy(out + 3 * i + 8, &c, sizeof c);
    }
    for (; i < m; i++)
        out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = src[i];
}

// out[x] = mix(a[x], b[x], w) for a whole row, four pixels at a time with
// each channel in a 16-bit lane (w is never 0 here): the same sums, as
// x * (256 - w) + y * w is at most 255 * 256.
void mix_row(const uint32_t *a, const uint32_t *b, uint32_t *out, int n, int w)
{
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        u8x16 va, vb;
        memcpy(&va, a + x, sizeof va);
        memcpy(&vb, b + x, sizeof vb);
        u16x16 s = __builtin_convertvector(va, u16x16) * (uint16_t)(256 - w) +
                   __builtin_convertvector(vb, u16x16) * (uint16_t)w;
        u8x16 r = __builtin_convertvector(s >> 8, u8x16);
        u32x4 px;
        memcpy(&px, &r, sizeof px);
        px |= 0xFF000000u;
        memcpy(out + x, &px, sizeof px);
    }
    for (; x < n; x++)
        out[x] = mix(a[x], b[x], w);
}

// One source row widened to the output width.
void widen(const uint32_t *src, uint32_t *out, int n)
{
    // The usual case at the usual sizes: each pixel a whole number of times.
    switch (W.col_k) {
    case 0: break;
    case 1: memcpy(out, src, (size_t)n * 4); return;
    case 2: repeat_columns<2>(src, out, n); return;
    case 3: repeat_columns<3>(src, out, n); return;
    case 4: repeat_columns<4>(src, out, n); return;
    default: {
        int k = W.col_k;
        for (int i = 0, o = 0; o < n; i++)
            for (int j = 0; j < k; j++)
                out[o++] = src[i];
        return;
    }
    }
    const int *a = W.col_a.data(), *b = W.col_b.data(), *w = W.col_w.data();
    for (int o = 0; o < n; o++)
        out[o] = mix(src[a[o]], src[b[o]], w[o]);
}

// Scales src into the dw x dh picture at pixels.  With changed non-null,
// only output rows made from changed source rows are written, and
// bands[] receives the runs of rows written.
void scale_into(const uint32_t *src, int sw, int sh, uint8_t *pixels, int pitch, int dw, int dh,
                const std::vector<bool> *changed, std::vector<SDL_Rect> *bands)
{
    if (W.map_src_w != sw || W.map_src_h != sh || (int)W.col_a.size() != dw || (int)W.row_a.size() != dh) {
        scale_map(sw, dw, W.col_a, W.col_b, W.col_w);
        W.col_k = dw % sw == 0 ? dw / sw : 0;
        scale_map(sh, dh, W.row_a, W.row_b, W.row_w);
        W.map_src_w = sw;
        W.map_src_h = sh;
    }
    // Widen each source row that changed once; output rows are then
    // copies of one widened row or blends of two.
    W.wide.resize((size_t)sh * dw);
    for (int r = 0; r < sh; r++)
        if (!changed || (*changed)[r])
            widen(src + (size_t)r * sw, &W.wide[(size_t)r * dw], dw);
    for (int y = 0; y < dh; y++) {
        int ra = W.row_a[y], rb = W.row_b[y], rw = W.row_w[y];
        if (changed && !(*changed)[ra] && !(rw && (*changed)[rb]))
            continue;
        if (bands) {
            if (!bands->empty() && bands->back().y + bands->back().h == y)
                bands->back().h++;
            else
                bands->push_back({0, y, dw, 1});
        }
        uint32_t *out = (uint32_t *)(pixels + (size_t)y * pitch);
        const uint32_t *a = &W.wide[(size_t)ra * dw];
        if (rw == 0) {
            memcpy(out, a, (size_t)dw * 4);
        } else {
            mix_row(a, &W.wide[(size_t)rb * dw], out, dw, rw);
        }
    }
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
    static std::vector<SDL_Rect> bands;
    bands.clear();
    scale_into(W.px.data(), w, h, origin, W.surf->pitch, W.dst.w, W.dst.h, all ? nullptr : &changed, &bands);
    if (SDL_MUSTLOCK(W.surf))
        SDL_UnlockSurface(W.surf);
    if (all) {
        SDL_UpdateWindowSurface(W.win);
    } else if (!bands.empty()) {
        for (SDL_Rect &r : bands) {
            r.x += W.dst.x;
            r.y += W.dst.y;
        }
        SDL_UpdateWindowSurfaceRects(W.win, bands.data(), (int)bands.size());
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
        render_display(*W.disp, W.px.data(), &w, &h, W.blink_on);
        bool seen = false;
        for (int i = 0; i < w * h && !seen; i++)
            seen = (W.px[i] & 0xFFFFFFu) != 0;
        bench_note("present", 0, seen);
    }
}

void present_picture(uint64_t now)
{
    W.shown = *W.disp;
    W.shown_valid = true;
    bool repaint = W.force_present; // the window was exposed or resized
    W.force_present = false;
    W.blink_on = render_blink_phase(now);
    W.next_present_us = now + PC_RETRACE_US;

    int w, h;
    render_display(*W.disp, W.px.data(), &w, &h, W.blink_on);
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
    scale_into(W.px.data(), w, h, (uint8_t *)pixels, pitch, W.tex_w, W.tex_h, nullptr, nullptr);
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
    if ((now >= W.next_present_us || W.paused) && changed(now))
        present(now);
    present_mono();
}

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

// SDL on the desktop the session has: X11 or Wayland, never one of the
// drivers that show nothing (offscreen, dummy), which SDL would quietly
// take otherwise.  A driver the user names in SDL_VIDEODRIVER is taken as
// asked.
bool init_video()
{
    if (const char *asked = SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            return true;
        return no_window(std::string(" with SDL_VIDEODRIVER=") + asked + ": " + SDL_GetError());
    }
    const char *x = getenv("DISPLAY"), *wl = getenv("WAYLAND_DISPLAY"), *rt = getenv("XDG_RUNTIME_DIR");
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

void open_audio()
{
    // The speaker; without a sound device the game plays silent.  Sound
    // drivers explain such a failure at length on standard error (ALSA
    // through a handler of its own), so standard error is shut while SDL
    // looks for a device, and the player gets one line instead.
    fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && devnull >= 0)
        dup2(devnull, STDERR_FILENO);
    if (devnull >= 0)
        close(devnull);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want, have;
        SDL_zero(want);
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 256; // 5.3 ms: a tone change is heard within about 15 ms
        want.callback = audio_cb;
        synth_init(&SY, want.freq);
        SY.volume = (float)W.settings.volume / 100.0f; // before the device runs: no lock needed
        W.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (!W.audio) {
        fprintf(stderr, "zep: no sound device; playing silently\n");
        return;
    }
    SDL_PauseAudioDevice(W.audio, 0);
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
    W.disp = d;
    if (!init_video())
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
    W.use_surface = drv && !strcmp(drv, "x11") && !SDL_getenv("SDL_RENDER_DRIVER");
    if (!W.use_surface) {
        W.ren = SDL_getenv("SDL_RENDER_DRIVER") ? SDL_CreateRenderer(W.win, -1, 0) : nullptr;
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
    memcpy(W.mono_shown, d->mono, TEXT_BYTES);
    W.freq = SDL_GetPerformanceFrequency();
    W.t0 = SDL_GetPerformanceCounter();
    W.focused = true; // until the window system says otherwise: without a window manager it may never say
    W.minimized = W.closing = W.paused = false;
    W.force_present = true;
    if (const char *log = getenv("ZEP_LATENCY_LOG"))
        W.bench_log = fopen(log, "w");
    SDL_StartTextInput();
    // However the program ends, a shot being written is finished first.
    atexit(finish_screenshot);
    // Pads are a bonus: without the subsystem the keyboard still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    open_audio();
    return true;
}

void poll(pc_evqueue *q)
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e, q);
    maybe_present();
}

void wait_until(uint64_t t, pc_evqueue *q)
{
    for (;;) {
        poll(q);
        uint64_t now = now_us();
        if (now >= t)
            return;
        SDL_Event e;
        if (W.paused) {
            // The clock stands still: only the window's events matter, and
            // the machine hears of a Ctrl-C from the terminal now and then.
            if (SDL_WaitEventTimeout(&e, PAUSED_WAKE_MS))
                handle(e, q);
            return;
        }
        uint64_t until = t;
        // A changed screen that could not be shown yet wakes us at the
        // next retrace.
        if (W.next_present_us > now && W.next_present_us < until && changed(now))
            until = W.next_present_us;
        int ms = (int)((until - now + 999) / 1000);
        if (SDL_WaitEventTimeout(&e, ms))
            handle(e, q); // input waits for the machine's next tick all the same
    }
}

void speaker(uint64_t at, uint16_t divisor)
{
    if (W.audio)
        synth_change(&SY, at, divisor);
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
    if (W.audio)
        SDL_CloseAudioDevice(W.audio);
    W.audio = 0;
    close_mono();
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

// Text input runs all the time: the keyboard is there.
void typing(bool) {}

} // namespace

int host_volume()
{
    return W.win ? W.settings.volume : SETTINGS_DEFAULT.volume;
}

const pc_host host_sdl = {"sdl", false, open, now_us, poll, wait_until, speaker, quit, title, pointer, typing};
