// pc_sdl.cpp - the window, the keyboard, the mouse and the speaker of the
// virtual PC on an SDL2 host.
//
// The picture is the 320 x 200 screen (or the 80 x 25 text screen) as a VGA
// monitor showed it: stretched to 4:3, so each pixel is 1.2 times as tall as
// wide.  To stay crisp at any window size it is first enlarged by whole
// multiples with nearest-neighbour sampling and only then brought to the
// final size, so no pixel is ever smeared across its neighbours.
#include "platform/machine.h"
#include "platform/pc.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The host side of the machine.
struct sdl_state {
    SDL_Window *win;             // the window
    SDL_Renderer *ren;           // its renderer
    SDL_Texture *src;            // the screen at its own size, streaming
    int src_w, src_h;            // size of src
    SDL_Texture *big;            // src enlarged by whole multiples
    int big_w, big_h;            // size of big
    uint64_t t0;                 // performance counter at start
    uint64_t freq;               // performance counter frequency
    uint64_t next_present_us;    // earliest time of the next present
    bool force_present;          // the window needs a redraw
    std::vector<uint8_t> shown;  // what was presented last: vram, dac, text, mode, cursor
    std::vector<uint32_t> px;    // rendered pixels
    bool blink_on;               // text-mode blink phase shown last
    SDL_Rect dst;                // where the picture sits in the window
    SDL_AudioDeviceID audio;     // 0 when silent
    int audio_rate;              // samples a second
    bool fullscreen;
};

sdl_state W;

// The tone the game asks for, handed to the audio callback without locks.
std::atomic<unsigned> speaker_target{0};

// Audio callback state, touched only by the audio thread.
struct tone_state {
    double phase;    // 0..1 within the current period
    unsigned hz;     // frequency sounding now
    float amp;       // 0..1 envelope
};
tone_state T;

void audio_cb(void *, Uint8 *stream, int len)
{
    float *out = (float *)stream;
    int n = len / (int)sizeof(float);
    const float step = 1.0f / (0.004f * (float)W.audio_rate); // 4 ms fades
    for (int i = 0; i < n; i++) {
        unsigned want = speaker_target.load(std::memory_order_relaxed);
        if (T.amp == 0.0f && want)
            T.hz = want;
        float goal = want ? 1.0f : 0.0f;
        if (T.amp < goal)
            T.amp = std::min(goal, T.amp + step);
        else if (T.amp > goal)
            T.amp = std::max(goal, T.amp - step);
        float v = 0.0f;
        if (T.hz) {
            v = (T.phase < 0.5 ? 1.0f : -1.0f) * T.amp * 0.12f;
            T.phase += (double)T.hz / W.audio_rate;
            if (T.phase >= 1.0) {
                // A new pitch starts at the end of a whole period, so the
                // wave never jumps.
                T.phase -= std::floor(T.phase);
                if (want && want != T.hz)
                    T.hz = want;
            }
        }
        out[i] = v;
    }
}

// Set-1 code of an SDL scancode (E0xx for the grey keys), 0 for none.
uint16_t set1_of(SDL_Scancode s)
{
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return pc_key_code(std::string(1, (char)('a' + (s - SDL_SCANCODE_A))).c_str());
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return (uint16_t)(0x02 + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10)
        return (uint16_t)(0x3B + (s - SDL_SCANCODE_F1));
    switch (s) {
    case SDL_SCANCODE_0: return 0x0B;
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_KP_ENTER: return 0xE01C;
    case SDL_SCANCODE_RCTRL: return 0xE01D;
    case SDL_SCANCODE_KP_DIVIDE: return 0xE035;
    case SDL_SCANCODE_RALT: return 0xE038;
    case SDL_SCANCODE_HOME: return 0xE047;
    case SDL_SCANCODE_UP: return 0xE048;
    case SDL_SCANCODE_PAGEUP: return 0xE049;
    case SDL_SCANCODE_LEFT: return 0xE04B;
    case SDL_SCANCODE_RIGHT: return 0xE04D;
    case SDL_SCANCODE_END: return 0xE04F;
    case SDL_SCANCODE_DOWN: return 0xE050;
    case SDL_SCANCODE_PAGEDOWN: return 0xE051;
    case SDL_SCANCODE_INSERT: return 0xE052;
    case SDL_SCANCODE_DELETE: return 0xE053;
    default: return 0;
    }
}

// Typed text to code page 437, the characters a DOS program knows.
void queue_text(const char *utf8)
{
    static const struct {
        uint32_t uc;
        uint8_t cp;
    } latin[] = {{0xC7, 128}, {0xFC, 129}, {0xE9, 130}, {0xE2, 131}, {0xE4, 132}, {0xE0, 133}, {0xE5, 134},
                 {0xE7, 135}, {0xEA, 136}, {0xEB, 137}, {0xE8, 138}, {0xEF, 139}, {0xEE, 140}, {0xEC, 141},
                 {0xC4, 142}, {0xC5, 143}, {0xC9, 144}, {0xF4, 147}, {0xF6, 148}, {0xF2, 149}, {0xFB, 150},
                 {0xF9, 151}, {0xD6, 153}, {0xDC, 154}, {0xE1, 160}, {0xED, 161}, {0xF3, 162}, {0xFA, 163},
                 {0xF1, 164}, {0xD1, 165}, {0xDF, 225}};
    const unsigned char *p = (const unsigned char *)utf8;
    while (*p) {
        uint32_t uc;
        if (*p < 0x80) {
            uc = *p++;
        } else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
            uc = (uint32_t)(*p & 0x1F) << 6 | (p[1] & 0x3F);
            p += 2;
        } else {
            // Beyond Latin-1: nothing a DOS program could show.
            p++;
            while ((*p & 0xC0) == 0x80)
                p++;
            continue;
        }
        if (uc >= 0x20 && uc < 0x7F) {
            pc_queue(EV_TEXT, (int)uc);
            continue;
        }
        for (auto &l : latin)
            if (l.uc == uc)
                pc_queue(EV_TEXT, l.cp);
    }
}

void place_picture()
{
    int ow, oh;
    SDL_GetRendererOutputSize(W.ren, &ow, &oh);
    int dw = ow, dh = ow * 3 / 4;
    if (dh > oh) {
        dh = oh;
        dw = oh * 4 / 3;
    }
    W.dst = {(ow - dw) / 2, (oh - dh) / 2, dw, dh};
}

// The window pixel (x, y) in 320 x 200 screen pixels.
void to_screen(int x, int y, int *sx, int *sy)
{
    // Mouse events come in window points; the picture is placed in pixels.
    int ww, wh, ow, oh;
    SDL_GetWindowSize(W.win, &ww, &wh);
    SDL_GetRendererOutputSize(W.ren, &ow, &oh);
    double px = ww ? (double)x * ow / ww : x, py = wh ? (double)y * oh / wh : y;
    *sx = W.dst.w ? (int)((px - W.dst.x) * 320 / W.dst.w) : 0;
    *sy = W.dst.h ? (int)((py - W.dst.y) * 200 / W.dst.h) : 0;
}

void handle(const SDL_Event &e)
{
    switch (e.type) {
    case SDL_QUIT:
        pc_queue(EV_CLOSE);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
            if (!e.key.repeat) {
                W.fullscreen = !W.fullscreen;
                SDL_SetWindowFullscreen(W.win, W.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                W.force_present = true;
            }
            break;
        }
        uint16_t code = set1_of(e.key.keysym.scancode);
        if (code)
            pc_queue_key(code, down); // repeats send the make code again
        break;
    }
    case SDL_TEXTINPUT:
        queue_text(e.text.text);
        break;
    case SDL_MOUSEMOTION: {
        int sx, sy;
        to_screen(e.motion.x, e.motion.y, &sx, &sy);
        pc_queue(EV_MOUSE, sx, sy);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
            pc_queue(EV_BUTTON, e.button.button == SDL_BUTTON_LEFT ? 0 : 1, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_WINDOWEVENT:
        W.force_present = true;
        break;
    default:
        break;
    }
}

// The display as bytes, to tell whether it changed since the last present.
void snapshot(std::vector<uint8_t> &out)
{
    pc_view v = pc_get_view();
    out.resize(64000 + 768 + 4000 + 4);
    memcpy(out.data(), v.vram, 64000);
    memcpy(out.data() + 64000, v.dac, 768);
    memcpy(out.data() + 64768, v.text, 4000);
    out[68768] = v.mode;
    out[68769] = (uint8_t)v.cur_col;
    out[68770] = (uint8_t)v.cur_row;
    out[68771] = v.cur_visible;
}

bool blink_phase(uint64_t now)
{
    return (now / 267000) % 2 == 0;
}

bool changed(uint64_t now)
{
    static std::vector<uint8_t> cur;
    snapshot(cur);
    bool text_blinks = cur[68768] != 0x13 && blink_phase(now) != W.blink_on;
    return W.force_present || text_blinks || cur != W.shown;
}

void present(uint64_t now)
{
    snapshot(W.shown);
    W.force_present = false;
    W.blink_on = blink_phase(now);
    W.next_present_us = now + PC_RETRACE_US;

    int w, h;
    pc_render(W.px.data(), &w, &h, W.blink_on);
    if (!W.src || w != W.src_w || h != W.src_h) {
        if (W.src)
            SDL_DestroyTexture(W.src);
        W.src = SDL_CreateTexture(W.ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        SDL_SetTextureScaleMode(W.src, SDL_ScaleModeNearest);
        W.src_w = w;
        W.src_h = h;
    }
    SDL_UpdateTexture(W.src, nullptr, W.px.data(), w * 4);

    place_picture();
    SDL_SetRenderDrawColor(W.ren, 0, 0, 0, 255);
    SDL_RenderClear(W.ren);
    int kx = (W.dst.w + w - 1) / w, ky = (W.dst.h + h - 1) / h;
    if (kx < 1)
        kx = 1;
    if (ky < 1)
        ky = 1;
    if (kx * w == W.dst.w && ky * h == W.dst.h) {
        SDL_RenderCopy(W.ren, W.src, nullptr, &W.dst);
    } else {
        // Whole multiples first, sharp; then the small step down, smooth.
        if (!W.big || W.big_w != kx * w || W.big_h != ky * h) {
            if (W.big)
                SDL_DestroyTexture(W.big);
            W.big = SDL_CreateTexture(W.ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kx * w, ky * h);
            SDL_SetTextureScaleMode(W.big, SDL_ScaleModeLinear);
            W.big_w = kx * w;
            W.big_h = ky * h;
        }
        if (W.big && SDL_SetRenderTarget(W.ren, W.big) == 0) {
            SDL_RenderCopy(W.ren, W.src, nullptr, nullptr);
            SDL_SetRenderTarget(W.ren, nullptr);
            SDL_RenderCopy(W.ren, W.big, nullptr, &W.dst);
        } else {
            SDL_RenderCopy(W.ren, W.src, nullptr, &W.dst);
        }
    }
    SDL_RenderPresent(W.ren);
}

void maybe_present()
{
    uint64_t now = sdl_now_us();
    if (now >= W.next_present_us && changed(now))
        present(now);
}

} // namespace

bool sdl_init()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "zep: cannot open a window: %s\n"
                        "zep: (no display? ZEP_VIDEO=headless runs without one)\n", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    W.win = SDL_CreateWindow("Zep", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!W.win) {
        fprintf(stderr, "zep: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(W.win, 320, 240);
    W.ren = SDL_CreateRenderer(W.win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!W.ren)
        W.ren = SDL_CreateRenderer(W.win, -1, SDL_RENDERER_SOFTWARE);
    if (!W.ren) {
        fprintf(stderr, "zep: cannot draw in the window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    W.px.resize(640 * 400);
    W.freq = SDL_GetPerformanceFrequency();
    W.t0 = SDL_GetPerformanceCounter();
    W.force_present = true;
    SDL_ShowCursor(SDL_DISABLE); // the game draws its own pointer
    SDL_StartTextInput();

    // The speaker; without a sound device the game just plays silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want, have;
        SDL_zero(want);
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = audio_cb;
        W.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (W.audio) {
            W.audio_rate = have.freq;
            SDL_PauseAudioDevice(W.audio, 0);
        }
    }
    return true;
}

uint64_t sdl_now_us()
{
    uint64_t d = SDL_GetPerformanceCounter() - W.t0;
    return (uint64_t)((double)d * 1e6 / (double)W.freq);
}

void sdl_poll()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e);
    maybe_present();
}

void sdl_wait(uint64_t t)
{
    for (;;) {
        sdl_poll();
        uint64_t now = sdl_now_us();
        if (now >= t)
            return;
        uint64_t until = t;
        // A changed screen that could not be shown yet wakes us at the
        // next retrace.
        if (W.next_present_us > now && W.next_present_us < until && changed(now))
            until = W.next_present_us;
        int ms = (int)((until - now + 999) / 1000);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms)) {
            handle(e);
            while (SDL_PollEvent(&e))
                handle(e);
            maybe_present();
            return; // let the program see the input at once
        }
    }
}

void sdl_speaker(unsigned hz)
{
    speaker_target.store(W.audio ? hz : 0, std::memory_order_relaxed);
}

void sdl_quit()
{
    if (W.audio)
        SDL_CloseAudioDevice(W.audio);
    W.audio = 0;
    SDL_Quit();
}
