// sdl_picture.cpp - the picture in the window.
//
// The picture is the 320 x 200 screen (or the 80 x 25 text screen) as a VGA
// monitor showed it: stretched to 4:3, so each pixel is 1.2 times as tall as
// wide (or with square pixels, when the player's settings ask for them),
// enlarged by the scaler (scaler.h) once per changed frame into a streaming
// texture of the window's size that the renderer copies 1:1.  On X11 the
// scaled rows go straight into memory the window shares with the X server
// instead (sdl_xshm.cpp, else SDL's window surface), and only what changed
// is converted (render_update), scaled and sent, in a few rectangles: a
// GPU-less machine (where a renderer means software OpenGL) then stays
// nearly idle too.
#include "platform/envtable.h"
#include "platform/host_sdl.h"
#include "platform/machine.h"
#include "platform/render.h"
#include "platform/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// How the picture gets into the window.
struct picture_state {
    SDL_Window *win;               // the window, null before open and after close
    bool aspect;                   // 4:3 (ZEP_ASPECT), else square pixels
    SDL_Renderer *ren;             // its renderer
    SDL_Surface *surf;             // SDL's window surface (X11), or null
    int surf_w, surf_h;            // the size of the pixels drawn into when last drawn
    bool use_surface;              // draw into the window's pixels instead of a renderer
    bool use_xshm;                 //   our own, shared with the X server (sdl_xshm.cpp), rather than surf
    render_frame frame;            // the screen's pixels and what changed at the last present
    SDL_Texture *tex;              // the scaled picture, streaming, window pixels
    int tex_w, tex_h;              // size of tex
    scaler scale;                  // the enlarging's maps for the current sizes
    SDL_Rect dst;                  // where the picture sits in the window
    std::vector<scaler_rect> bits; // the window's rectangles written at a present
};
picture_state P;

// The drawable's size in pixels.  On the X11 path that is the surface the
// rows go into: after a switch to or from full screen the window reports
// its new size before SDL has a surface of that size, and a picture
// placed for the one but drawn into the other ends up cropped.
void output_size(int *ow, int *oh)
{
    if (P.use_surface && P.surf) {
        *ow = P.surf->w;
        *oh = P.surf->h;
    } else if (P.use_surface) {
        SDL_GetWindowSizeInPixels(P.win, ow, oh);
    } else {
        SDL_GetRendererOutputSize(P.ren, ow, oh);
    }
}

// The picture's shape: 4:3 as a VGA monitor showed it (aspect), or with
// square pixels 16:10 (the 320 x 200 screen as it is).
void ratio(bool aspect, int *across, int *down)
{
    *across = aspect ? 4 : 8;
    *down = aspect ? 3 : 5;
}

void place_picture()
{
    int ow, oh, across, down;
    output_size(&ow, &oh);
    ratio(P.aspect, &across, &down);
    int dw = ow, dh = ow * down / across;
    if (dh > oh) {
        dh = oh;
        dw = oh * across / down;
    }
    P.dst = {(ow - dw) / 2, (oh - dh) / 2, dw, dh};
}

// At most this many rectangles go to the X server at a present: each is a
// request of its own, and a few more pixels cost it less than more of them.
constexpr size_t MAX_RECTS = 4;

// Joins the two neighbouring rectangles whose union adds the fewest pixels
// until at most MAX_RECTS are left (they come in order, top to bottom).
void merge_rects(std::vector<scaler_rect> &r)
{
    while (r.size() > MAX_RECTS) {
        size_t best = 0;
        long best_cost = -1;
        for (size_t i = 0; i + 1 < r.size(); i++) {
            const scaler_rect &a = r[i], &b = r[i + 1];
            long x0 = std::min(a.x, b.x), x1 = std::max(a.x + a.w, b.x + b.w);
            long cost = (x1 - x0) * (b.y + b.h - a.y) - (long)a.w * a.h - (long)b.w * b.h;
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                best = i;
            }
        }
        scaler_rect &a = r[best], &b = r[best + 1];
        int x0 = std::min(a.x, b.x), x1 = std::max(a.x + a.w, b.x + b.w);
        a = {x0, a.y, x1 - x0, b.y + b.h - a.y};
        r.erase(r.begin() + (ptrdiff_t)best + 1);
    }
}

// The X11 path: rows go straight into the window's shared memory, and only
// what changed is scaled and sent, in a few rectangles.
void present_surface(bool repaint)
{
    bool all = repaint;
    uint8_t *pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    if (P.use_xshm) {
        SDL_GetWindowSizeInPixels(P.win, &w, &h);
        pixels = sdl_xshm_pixels(w, h, &pitch);
        if (!pixels) {
            P.use_xshm = false; // SDL's surface from now on
            all = true;
        }
    }
    if (!P.use_xshm) {
        // Ask every time: SDL replaces the surface when the window's size
        // changes, and the old one must not be written any more.
        SDL_Surface *now = SDL_GetWindowSurface(P.win);
        if (!now || now->format->BytesPerPixel != 4 || now->format->Rmask != 0xFF0000u) {
            // Not a surface we can write: fall back to the renderer.
            P.use_surface = false;
            P.surf = nullptr;
            P.ren = SDL_CreateRenderer(P.win, -1, 0);
            return;
        }
        if (now != P.surf)
            all = true;
        P.surf = now;
        pixels = (uint8_t *)now->pixels;
        pitch = now->pitch;
        w = now->w;
        h = now->h;
    }
    if (w != P.surf_w || h != P.surf_h) {
        P.surf_w = w;
        P.surf_h = h;
        all = true;
    }
    SDL_Rect old = P.dst;
    place_picture();
    if (P.dst.w < 1 || P.dst.h < 1)
        return;
    if (old.x != P.dst.x || old.y != P.dst.y || old.w != P.dst.w || old.h != P.dst.h)
        all = true;
    const render_frame &f = P.frame;
    bool locked = !P.use_xshm && SDL_MUSTLOCK(P.surf);
    if (locked)
        SDL_LockSurface(P.surf);
    if (all)
        for (int y = 0; y < h; y++)
            std::fill_n((uint32_t *)(pixels + (size_t)y * pitch), w, 0xFF000000u);
    uint8_t *origin = pixels + (size_t)P.dst.y * pitch + (size_t)P.dst.x * 4;
    P.bits.clear();
    scaler_run(&P.scale, f.px.data(), f.w, f.h, origin, pitch, P.dst.w, P.dst.h, all ? nullptr : &f.changed, &P.bits);
    if (locked)
        SDL_UnlockSurface(P.surf);
    SDL_Rect rects[MAX_RECTS];
    int n = 0;
    if (all) {
        rects[n++] = {0, 0, w, h};
    } else {
        merge_rects(P.bits);
        for (const scaler_rect &r : P.bits)
            rects[n++] = {P.dst.x + r.x, P.dst.y + r.y, r.w, r.h};
    }
    if (n == 0)
        return;
    if (P.use_xshm)
        sdl_xshm_put(rects, n);
    else
        SDL_UpdateWindowSurfaceRects(P.win, rects, n);
}

} // namespace

void sdl_picture_window_size(int scale, bool aspect, int *w, int *h)
{
    int across, down;
    ratio(aspect, &across, &down);
    int base_h = VGA_W * down / across; // 240 at 4:3, 200 with square pixels
    int k = scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= VGA_W && usable.h >= base_h)
        while (k > 1 && (k * VGA_W > usable.w || k * base_h > usable.h))
            k--;
    *w = k * VGA_W;
    *h = k * base_h;
}

bool sdl_picture_open(SDL_Window *win, bool aspect, const char *driver)
{
    P.win = win;
    P.aspect = aspect;
    // The picture arrives scaled, so the renderer only copies it 1:1: the
    // software renderer does that with a plain blit, where a GPU-less
    // OpenGL would rasterise a textured quad.  SDL_RENDER_DRIVER overrides.
    P.use_surface = driver && !strcmp(driver, "x11") && !envtable_get("SDL_RENDER_DRIVER");
    P.use_xshm = P.use_surface && sdl_xshm_open(win);
    if (!P.use_surface) {
        P.ren = envtable_get("SDL_RENDER_DRIVER") ? SDL_CreateRenderer(P.win, -1, 0) : nullptr;
        if (!P.ren)
            P.ren = SDL_CreateRenderer(P.win, -1, SDL_RENDERER_SOFTWARE);
        if (!P.ren)
            P.ren = SDL_CreateRenderer(P.win, -1, 0);
    }
    if (!P.use_surface && !P.ren) {
        fprintf(stderr, "zep: cannot draw in the window: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void sdl_picture_present(const pc_display &d, bool blink, bool all, bool *seen)
{
    const render_frame &f = P.frame;
    bool changed = render_update(&P.frame, d, blink, all);
    if (seen) {
        *seen = false;
        for (int i = 0; i < f.w * f.h && !*seen; i++)
            *seen = (f.px[i] & 0xFFFFFFu) != 0;
    }
    if (P.use_surface) {
        if (changed || all)
            present_surface(all);
        return;
    }
    place_picture();
    if (P.dst.w < 1 || P.dst.h < 1)
        return;
    if (!P.tex || P.tex_w != P.dst.w || P.tex_h != P.dst.h) {
        if (P.tex)
            SDL_DestroyTexture(P.tex);
        P.tex = SDL_CreateTexture(P.ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, P.dst.w, P.dst.h);
        if (!P.tex)
            return;
        SDL_SetTextureScaleMode(P.tex, SDL_ScaleModeNearest);
        P.tex_w = P.dst.w;
        P.tex_h = P.dst.h;
    }
    void *pixels;
    int pitch;
    if (SDL_LockTexture(P.tex, nullptr, &pixels, &pitch) != 0)
        return;
    scaler_run(&P.scale, f.px.data(), f.w, f.h, (uint8_t *)pixels, pitch, P.tex_w, P.tex_h, nullptr, nullptr);
    SDL_UnlockTexture(P.tex);
    SDL_SetRenderDrawColor(P.ren, 0, 0, 0, 255);
    SDL_RenderClear(P.ren);
    SDL_RenderCopy(P.ren, P.tex, nullptr, &P.dst);
    SDL_RenderPresent(P.ren);
}

void sdl_picture_lost_surface()
{
    P.surf = nullptr;
}

bool sdl_picture_point(int x, int y, int *sx, int *sy)
{
    // Mouse events come in window points; the picture is placed in pixels.
    // The point's centre decides which picture pixel it is over.
    int ww, wh, ow, oh;
    SDL_GetWindowSize(P.win, &ww, &wh);
    output_size(&ow, &oh);
    double px = ww ? (x + 0.5) * ow / ww : x, py = wh ? (y + 0.5) * oh / wh : y;
    double fx = P.dst.w ? (px - P.dst.x) * 320 / P.dst.w : 0, fy = P.dst.h ? (py - P.dst.y) * 200 / P.dst.h : 0;
    *sx = (int)std::floor(fx);
    *sy = (int)std::floor(fy);
    return fx >= 0 && fx < 320 && fy >= 0 && fy < 200;
}

void sdl_picture_close()
{
    // A window opened again (the tests) makes its own.
    if (P.tex)
        SDL_DestroyTexture(P.tex);
    if (P.ren)
        SDL_DestroyRenderer(P.ren);
    sdl_xshm_close();
    P = picture_state{}; // sizes, maps and placing with it
}
