// host_web.cpp - the host in a web page: the picture on a canvas, the
// keyboard, mouse, touch controls and pads from the page, the speaker
// through WebAudio.  Built only by emscripten; the page's own script
// (platform/web/page.js) owns the DOM, and the two talk through the few
// functions below.
//
// The program's blocking waits become returns to the browser: web_sleep
// unwinds the program's stack (ASYNCIFY) and the page calls it back when
// the time has come or input arrived, so the game code stays as it is.
// Input arrives from the page's event handlers while the program sleeps;
// it waits in a queue of the host's own until the machine polls.  While
// the page is hidden the machine's clock stands still.
#include "platform/host.h"
#include "platform/keytable.h"
#include "platform/machine.h"
#include "platform/pacing.h"
#include "platform/pad.h"
#include "platform/render.h"
#include "platform/script.h"
#include "platform/settings.h"
#include "platform/synth.h"

#include <algorithm>
#include <cstring>
#include <emscripten.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int WEB_KEY_CODE = 32; // bytes of web_buffer for the key's code name; its text follows

// The host side of the machine.
struct web_state {
    pacing pace;                   // what the machine shows, what was shown and when
    double t0;                     // the page's clock (ms) at open, later by the time it was hidden
    bool hidden;                   // the page is hidden: the machine's clock stands still
    double hidden_at;              // the page's clock (ms) when it was hidden
    pc_evqueue pending;            // input from the page, until the machine polls
    render_frame frame;            // the screen's pixels and what changed at the last present
    std::vector<uint8_t> rgba;     // the same as the canvas takes them, R G B A bytes
    host_settings settings;        // ZEP_ASPECT, ZEP_VOLUME, ZEP_KEYS (the page fills the window whatever the scale)
    bool audio;                    // the page's audio runs (after the first key or click)
    bool audio_parked;             //   but is parked: the speaker is at rest
    std::vector<float> samples;    // one audio buffer, filled for the page
    char buffer[2 * WEB_KEY_CODE]; // strings from the page: a key's code name, then its text
};

web_state W;

// The speaker's sound, rendered when the page's audio asks for samples.
synth SY;

// clang-format off
EM_JS(double, web_clock_ms, (), { return performance.now(); });
EM_JS(void, web_sleep, (int ms), { Asyncify.handleSleep(function(wake) { Module.zepSleep(ms, wake); }); });
EM_JS(void, web_open, (int across, int down), { Module.zepOpen(across, down); });
EM_JS(void, web_present, (const uint8_t *rgba, int w, int h, int x, int y, int cw, int ch),
      { Module.zepPresent(rgba, w, h, x, y, cw, ch); });
EM_JS(void, web_quit, (int status, const char *text), { Module.zepQuit(status, UTF8ToString(text)); });
EM_JS(void, web_title, (const char *text), { document.title = UTF8ToString(text); });
EM_JS(void, web_pointer, (int drawn), { Module.zepPointer(drawn); });
EM_JS(void, web_typing, (int on), { Module.zepTyping(on); });
EM_JS(void, web_audio_wake, (), { Module.zepAudioWake(); });
// clang-format on

uint64_t now_us()
{
    return (uint64_t)(((W.hidden ? W.hidden_at : web_clock_ms()) - W.t0) * 1000.0);
}

bool open(const pc_display *d)
{
    // The page's C library starts with a umask of 777, under which every
    // file the game makes could not be read back after a reload.
    umask(022);
    W.pace.disp = d;
    W.t0 = web_clock_ms();
    W.hidden_at = W.t0; // a page hidden from the start: its clock starts when shown
    W.settings = settings_load();
    W.rgba.resize((size_t)RENDER_MAX_PIXELS * 4);
    web_open(W.settings.aspect ? 4 : 8, W.settings.aspect ? 3 : 5);
    return true;
}

// Only the pixels that changed are converted for the canvas, and the page
// told which rectangle they lie in; a present that changes nothing (the
// text cursor's blink phase over no cursor) draws nothing.  all: every
// pixel (the last picture, whatever came before).
void present(uint64_t now, bool all)
{
    bool blink = pacing_presented(&W.pace, now);
    render_frame &f = W.frame;
    if (!render_update(&f, *W.pace.disp, blink, all) && !all)
        return;
    int x0 = f.w, x1 = 0, y0 = f.h, y1 = 0;
    for (int y = 0; y < f.h; y++)
        for (int r = f.changed.row[y]; r < f.changed.row[y + 1]; r++) {
            int b0 = f.changed.run[r].x0, b1 = f.changed.run[r].x1;
            x0 = std::min(x0, b0);
            x1 = std::max(x1, b1);
            y0 = std::min(y0, y);
            y1 = y + 1;
            for (int i = y * f.w + b0; i < y * f.w + b1; i++) {
                uint32_t p = f.px[i];
                uint8_t *o = &W.rgba[(size_t)i * 4];
                o[0] = (uint8_t)(p >> 16);
                o[1] = (uint8_t)(p >> 8);
                o[2] = (uint8_t)p;
                o[3] = 0xFF;
            }
        }
    web_present(W.rgba.data(), f.w, f.h, x0, y0, x1 - x0, y1 - y0);
}

bool changed(uint64_t now)
{
    return pacing_changed(&W.pace, now);
}

void maybe_present()
{
    uint64_t now = now_us();
    if (now >= W.pace.next_present_us && changed(now))
        present(now, false);
}

void poll(pc_evqueue *q)
{
    while (!W.pending.empty()) {
        pc_event e = W.pending.pop();
        q->push(e.kind, e.a, e.b);
    }
    maybe_present();
}

// The page's events come while the program sleeps; they wait in the
// host's queue for the next poll.
bool page_sleep(int ms, pc_evqueue *)
{
    web_sleep(ms);
    return true;
}

void wait_until(uint64_t t, pc_evqueue *q)
{
    static const pacing_hooks hooks = {poll, now_us, changed, page_sleep};
    pacing_wait(&W.pace, hooks, t, q);
}

// Parked at rest, a stop stops nothing; any other change lets the page's
// audio go again.
void speaker(uint64_t at, uint16_t divisor)
{
    if (!W.audio || (divisor == 0 && W.audio_parked))
        return;
    synth_change(&SY, at, divisor);
    if (W.audio_parked) {
        // The page asked for no samples while parked: its next buffer
        // lines up with the machine's clock afresh rather than slew to it.
        W.audio_parked = false;
        SY.aligned = false;
        web_audio_wake();
    }
}

void quit(int status, const char *last_text)
{
    present(now_us(), true);
    script_finish();
    web_quit(status, last_text ? last_text : "");
}

void title(const char *status)
{
    std::string t = "Zep";
    if (status && *status)
        t = t + " - " + status;
    web_title(t.c_str());
}

void pointer(bool drawn)
{
    web_pointer(drawn);
}

void typing(bool on)
{
    web_typing(on);
}

// A key of the table goes down or up; typed: the page sends the character
// it typed as text after it.
void push_key(const pc_key *k, bool down, bool typed)
{
    if (k->code & SC1_E0)
        W.pending.push(EV_SCAN, 0xE0, typed);
    W.pending.push(EV_SCAN, (k->code & 0x7F) | (down ? 0 : 0x80), typed);
}

} // namespace

const pc_host host_web = {"web", false, open, now_us, poll, wait_until, speaker, quit, title, pointer, typing};

// The page's side calls these from its event handlers, mostly while the
// program sleeps.
extern "C" {

// Where the page writes the strings it passes.
EMSCRIPTEN_KEEPALIVE char *web_buffer()
{
    return W.buffer;
}

// A key went down or up: its KeyboardEvent.code at web_buffer(), and on a
// press the text the user's layout typed after it (may be empty).
EMSCRIPTEN_KEEPALIVE void web_key(int down)
{
    W.buffer[sizeof W.buffer - 1] = 0;
    W.buffer[WEB_KEY_CODE - 1] = 0;
    const pc_key *host = key_by_web(W.buffer), *k = settings_key(W.settings, host);
    if (!k)
        return;
    // The page types printable characters itself, so the scan byte says
    // so (held keys repeat their make code, as the window's do).  A key the
    // player mapped to another (ZEP_KEYS) is that key to the machine, which
    // types its character itself.
    bool mapped = k != host;
    push_key(k, down, !mapped);
    if (down && !mapped) {
        uint8_t cp[WEB_KEY_CODE];
        int n = key_text_cp437(W.buffer + WEB_KEY_CODE, cp, (int)sizeof cp);
        for (int i = 0; i < n; i++)
            W.pending.push(EV_TEXT, cp[i]);
    }
}

// One of the page's own controls (a touch button, a swipe) went down or
// up: the key table's name of its key at web_buffer().  The game sees that
// key whatever the player's keyboard would type.
EMSCRIPTEN_KEEPALIVE void web_control(int down)
{
    W.buffer[sizeof W.buffer - 1] = 0;
    if (const pc_key *k = key_by_name(W.buffer))
        push_key(k, down != 0, false);
}

// Text typed into the page's text field (a phone's keyboard), UTF-8 at
// web_buffer().  A character a US keyboard has a key for comes as that
// key, with Shift as needed, the way a script types it, so a recording
// keeps it; the Latin-1 letters of code page 437 come as text alone.
EMSCRIPTEN_KEEPALIVE void web_text()
{
    W.buffer[sizeof W.buffer - 1] = 0;
    uint8_t cp[sizeof W.buffer];
    int n = key_text_cp437(W.buffer, cp, (int)sizeof cp);
    const pc_key *shift_key = key_by_code(SC1_LSHIFT);
    for (int i = 0; i < n; i++) {
        bool shift = false;
        const pc_key *k = cp[i] < 0x80 ? key_by_char(cp[i], &shift) : nullptr;
        if (!k) {
            W.pending.push(EV_TEXT, cp[i]);
            continue;
        }
        if (shift)
            push_key(shift_key, true, false);
        push_key(k, true, false);
        push_key(k, false, false);
        if (shift)
            push_key(shift_key, false, false);
    }
}

// A pad came (attached 1) or went (0), by the page's number for it.
EMSCRIPTEN_KEEPALIVE void web_pad_plug(int id, int attached)
{
    if (attached)
        pad_attach(id);
    else
        pad_detach(id, &W.pending);
}

// A pad's control (a pad_control) went down or up.
EMSCRIPTEN_KEEPALIVE void web_pad_button(int id, int control, int down)
{
    if (control >= 0 && control < PAD_CONTROLS)
        pad_button(id, (pad_control)control, down != 0, &W.pending);
}

// A pad's left stick moved: axis 0 across, 1 down; value -32767..32767.
EMSCRIPTEN_KEEPALIVE void web_pad_axis(int id, int axis, int value)
{
    pad_axis_moved(id, axis ? PAD_LEFT_Y : PAD_LEFT_X, value, &W.pending);
}

// The page was hidden (visible 0) or shown again.  Meanwhile the machine's
// clock stands still, as if no time passed: the game goes on where it was
// and sees nothing of it.
EMSCRIPTEN_KEEPALIVE void web_visible(int visible)
{
    double now = web_clock_ms();
    if (!visible && !W.hidden) {
        W.hidden = true;
        W.hidden_at = now;
    } else if (visible && W.hidden) {
        W.hidden = false;
        W.t0 += now - W.hidden_at;
    }
}

// The pointer moved to pixel (x, y) of the 320 x 200 screen (outside it
// when off the picture).
EMSCRIPTEN_KEEPALIVE void web_mouse(int x, int y)
{
    W.pending.push(EV_MOUSE, x, y);
}

// Button 0 (left) or 1 (right) went down or up.
EMSCRIPTEN_KEEPALIVE void web_button(int button, int down)
{
    W.pending.push(EV_BUTTON, button, down);
}

// The page is going away.
EMSCRIPTEN_KEEPALIVE void web_close()
{
    W.pending.push(EV_CLOSE);
}

// The page's audio started at rate samples a second.
EMSCRIPTEN_KEEPALIVE void web_audio_start(int rate)
{
    synth_init(&SY, rate);
    SY.volume = (float)W.settings.volume / 100.0f;
    W.audio = true;
}

// After web_audio_fill: whether the speaker is at rest with every change
// played, so that the page parks its audio until the next change.
EMSCRIPTEN_KEEPALIVE int web_audio_resting()
{
    W.audio_parked = SY.resting && SY.q_head.load() == SY.q_tail.load();
    return W.audio_parked;
}

// The next n samples of the speaker, for the page's audio.
EMSCRIPTEN_KEEPALIVE float *web_audio_fill(int n)
{
    W.samples.resize((size_t)n);
    uint64_t now = (uint64_t)((double)machine_time_of_host(now_us()) * PC_PIT_HZ / 1e6);
    synth_fill(&SY, now, W.samples.data(), n);
    return W.samples.data();
}

} // extern "C"
