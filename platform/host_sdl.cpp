// host_sdl.cpp - the host with a window: the picture, the keyboard, the
// mouse and the speaker of the virtual PC on SDL2.  This file is the
// window itself: its events, its clock (which stops while the game waits
// in the background), its title and cursor.  What it shows and hears is
// done by its parts (host_sdl.h), the pace of presents and waits is the
// page's too (pacing.h).
#include "platform/host_sdl.h"
#include "platform/envtable.h"
#include "platform/host.h"
#include "platform/keytable.h"
#include "platform/machine.h"
#include "platform/pacing.h"
#include "platform/pad.h"
#include "platform/script.h"
#include "platform/settings.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr int PAUSED_WAKE_MS = 100;    // how often a paused window's wait looks up from the window's events
constexpr uint64_t POLL_GAP_US = 2000; // poll reads the window system no more often than this

// The host side of the machine.
struct sdl_state {
    pacing pace;           // what the machine shows, what was shown and when
    SDL_Window *win;       // the window, null before open and after quit
    uint64_t t0;           // performance counter at the host clock's 0 (moved on by pauses)
    uint64_t freq;         // performance counter frequency
    bool focused;          // one of the game's windows has the keyboard (or none has said otherwise)
    bool minimized;        // the window is minimised
    bool closing;          // the user closed the window: the game must run to see it
    bool paused;           // the host clock stands still: the game waits in the background
    uint64_t paused_at_us; //   at this time of the host clock
    std::string status;    // what the game's title says (pc_title), shown when not paused
    bool force_present;    // the window needs a redraw
    bool pointer_drawn;    // the game draws its own mouse pointer now
    bool over_picture;     // the host pointer was over the picture at its last motion
    bool cursor_hidden;    // the host's cursor is hidden
    host_settings
        settings;     // ZEP_SCALE, ZEP_FULLSCREEN, ZEP_ASPECT, ZEP_VOLUME, ZEP_PAUSE_UNFOCUSED, ZEP_KEYS (when open)
    bool drop_text;   // the last key pressed is mapped (ZEP_KEYS): its typed text is not the game's
    FILE *bench_log;  // ZEP_LATENCY_LOG: key presses and presents, for bench/ (else null)
    uint64_t read_at; // performance counter when poll last read the window's queue
};

sdl_state W;

// The benchmarks' record (ZEP_LATENCY_LOG=file, off by default): a line
// "key TIME SCANCODE" for each key pressed, at the time SDL stamped it, and
// "present TIME SEEN" for each picture presented (SEEN 1 when it is not all
// black), in microseconds of the calendar clock, so that a script can take
// the start-up time from its own clock and a key's latency as the time to
// the next present; and "sound TIME US" when the parked audio device was
// let go for a sound and its callback ran US microseconds later.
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
    sdl_desktop_fullscreen(W.win);
    W.force_present = true;
    sdl_picture_lost_surface();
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
        sdl_picture_lost_surface();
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
                sdl_shot_take(*W.pace.disp);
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
        W.over_picture = sdl_picture_point(e.motion.x, e.motion.y, &sx, &sy);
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
        sdl_picture_lost_surface();
        break;
    default: sdl_pads_event(e, q); break;
    }
}

bool changed(uint64_t now)
{
    return W.force_present || pacing_changed(&W.pace, now);
}

void present(uint64_t now)
{
    bool all = W.force_present; // the window was exposed or resized
    W.force_present = false;
    bool blink = pacing_presented(&W.pace, now), seen;
    sdl_picture_present(*W.pace.disp, blink, all, W.bench_log ? &seen : nullptr);
    // Whether anything but black is on view: the start-up time is the
    // time to the first such picture.
    if (W.bench_log)
        bench_note("present", 0, seen);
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

bool open(const pc_display *d)
{
    // A window opened again (the tests) starts its pacing afresh: the
    // clock starts over with it.
    W.pace.shown_valid = false;
    W.pace.next_present_us = 0;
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
    sdl_picture_window_size(W.settings.scale, W.settings.aspect, &win_w, &win_h);
    // Full screen from the start is the desktop's size before the window
    // shows; Alt+Enter then brings the window of the chosen size.
    W.win = SDL_CreateWindow("Zep", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, win_w, win_h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!W.win) {
        fprintf(stderr, "zep: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    sdl_picture_window_size(1, W.settings.aspect, &win_w, &win_h);
    SDL_SetWindowMinimumSize(W.win, win_w, win_h);
    if (W.settings.fullscreen)
        toggle_fullscreen();
    SDL_ShowWindow(W.win);
    if (!sdl_picture_open(W.win, W.settings.aspect, drv)) {
        SDL_Quit();
        return false;
    }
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
    atexit(sdl_shot_finish);
    // Pads are a bonus: without the subsystem the keyboard still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    sdl_audio_open(W.settings.volume, now_us);
    return true;
}

void poll(pc_evqueue *q)
{
    // The machine polls a few times a frame, and each read of the window
    // system is half a dozen system calls in SDL (the X connection, the
    // pads' hot-plugging): once in POLL_GAP_US is enough, as input is let
    // in only at the start of a tick and a wait's sleep reads it too.  What
    // is in SDL's queue already is taken at every poll, and with a pad
    // plugged in every poll reads (SDL takes a pad's state only then).
    uint64_t c = SDL_GetPerformanceCounter();
    bool read = (double)(c - W.read_at) * 1e6 >= (double)POLL_GAP_US * (double)W.freq || SDL_NumJoysticks() > 0;
    if (read)
        W.read_at = c;
    SDL_Event e;
    while (read ? SDL_PollEvent(&e) : SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handle(e, q);
    maybe_present();
    sdl_audio_poll();
    if (W.bench_log)
        if (int64_t us = sdl_audio_wake_us(); us >= 0)
            bench_note("sound", 0, (int)us);
}

// Until the window's next event or ms have passed.  Paused, the clock
// stands still: only the window's events matter, and the machine hears of
// a Ctrl-C from the terminal now and then.
bool window_sleep(int ms, pc_evqueue *q)
{
    int news = sdl_desktop_wait(W.win, W.paused ? PAUSED_WAKE_MS : ms);
    if (news >= 0) {
        if (news)
            W.read_at = 0; // what came is read at the next poll
        return !W.paused;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, W.paused ? PAUSED_WAKE_MS : ms)) {
        handle(e, q);  // input waits for the machine's next tick all the same
        W.read_at = 0; // and what came with it is read at the next poll
    }
    return !W.paused;
}

void wait_until(uint64_t t, pc_evqueue *q)
{
    static const pacing_hooks hooks = {poll, now_us, changed, window_sleep};
    // A wait reads the window's queue as it sleeps; one already over reads
    // it here (the machine drains it so).
    if (t <= now_us())
        W.read_at = 0;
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
    sdl_shot_finish(); // the last shot is whole before the program ends
    sdl_picture_close();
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

const pc_host host_sdl = {"sdl", false, open,    now_us, poll, wait_until, sdl_audio_speaker,
                          quit,  title, pointer, typing};
