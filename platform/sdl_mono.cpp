// sdl_mono.cpp - the monochrome screen in a window of its own, where
// _DEBUG=1 shows the debug console: opened when something is first
// written there, redrawn when it changes.
#include "platform/host_sdl.h"
#include "platform/machine.h"
#include "platform/render.h"

#include <cstring>
#include <vector>

namespace {

// The second monitor.
struct mono_state {
    const pc_display *disp;    // what the machine shows
    SDL_Window *win;           // the window, once written to
    SDL_Renderer *ren;         //   its renderer
    SDL_Texture *tex;          //   and its picture
    uint8_t shown[TEXT_BYTES]; // the monochrome screen as last shown (blank at start)
    bool closed;               // the user closed the window: it stays closed
};

mono_state M;

} // namespace

void sdl_mono_start(const pc_display *d)
{
    M.disp = d;
    memcpy(M.shown, d->mono, TEXT_BYTES);
}

void sdl_mono_close()
{
    if (M.tex)
        SDL_DestroyTexture(M.tex);
    if (M.ren)
        SDL_DestroyRenderer(M.ren);
    if (M.win)
        SDL_DestroyWindow(M.win);
    M.tex = nullptr;
    M.ren = nullptr;
    M.win = nullptr;
    M.closed = true;
}

void sdl_mono_present(SDL_Window *game)
{
    if (M.closed || !memcmp(M.disp->mono, M.shown, TEXT_BYTES))
        return;
    if (!M.win) {
        // Beside the game's window where the screen has room, else over
        // its corner.
        int x, y, w, h;
        SDL_GetWindowPosition(game, &x, &y);
        SDL_GetWindowSize(game, &w, &h);
        SDL_Rect usable;
        int mx = x + 40, my = y + 40;
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(game), &usable) == 0 &&
            x + w + RENDER_MONO_W <= usable.x + usable.w) {
            mx = x + w;
            my = y;
        }
        M.win = SDL_CreateWindow("Zep - monochrome screen", mx, my, RENDER_MONO_W, RENDER_MONO_H,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        M.ren = M.win ? SDL_CreateRenderer(M.win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        M.tex = M.ren ? SDL_CreateTexture(M.ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, RENDER_MONO_W,
                                          RENDER_MONO_H)
                      : nullptr;
        if (!M.tex) {
            sdl_mono_close();
            return;
        }
        SDL_RenderSetLogicalSize(M.ren, RENDER_MONO_W, RENDER_MONO_H);
        SDL_RaiseWindow(game); // the game keeps the keyboard
    }
    memcpy(M.shown, M.disp->mono, TEXT_BYTES);
    static std::vector<uint32_t> px(RENDER_MONO_W * RENDER_MONO_H);
    render_mono(*M.disp, px.data());
    SDL_UpdateTexture(M.tex, nullptr, px.data(), RENDER_MONO_W * 4);
    SDL_RenderClear(M.ren);
    SDL_RenderCopy(M.ren, M.tex, nullptr, nullptr);
    SDL_RenderPresent(M.ren);
}

bool sdl_mono_event(const SDL_WindowEvent &w)
{
    if (!M.win || w.windowID != SDL_GetWindowID(M.win))
        return false;
    if (w.event == SDL_WINDOWEVENT_CLOSE)
        sdl_mono_close();
    else
        memset(M.shown, 0, sizeof M.shown); // draw it again
    return true;
}
