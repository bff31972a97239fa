// host_sdl.h - the window host's parts, a file each: the picture
// (sdl_picture.cpp, its shared memory with the X server sdl_xshm.cpp), the
// monochrome screen's window (sdl_mono.cpp), the speaker's sound
// (sdl_audio.cpp), the game controllers (sdl_pads.cpp), F12's screenshots
// (sdl_shot.cpp) and what the desktop offers (sdl_desktop.cpp).
// host_sdl.cpp, the window itself, calls them; nothing else includes this.
#pragma once
#include <SDL.h>
#include <cstdint>

struct pc_display;
struct pc_evqueue;

// The window's size for the picture scale times its smallest size, or the
// largest whole multiple that fits the desktop when that is less.
void sdl_picture_window_size(int scale, bool aspect, int *w, int *h);
// How the picture gets into win (shown, of the driver named): false with a
// line on standard error when it cannot.
bool sdl_picture_open(SDL_Window *win, bool aspect, const char *driver);
// Draws d in blink phase blink; all: the whole window again (exposed,
// resized).  seen (may be null): whether anything but black is on view.
void sdl_picture_present(const pc_display &d, bool blink, bool all, bool *seen);
// The window's size or state changed: the next present asks for its
// surface again, as SDL replaces it.
void sdl_picture_lost_surface();
// The window point (x, y) in 320 x 200 screen pixels, through the same
// placing and scaling as the picture; true when it is over the picture.
bool sdl_picture_point(int x, int y, int *sx, int *sy);
// Lets the window go (before it closes).
void sdl_picture_close();

// The window's pixels in memory shared with the X server: whether win is
// an X11 window whose server can have them.
bool sdl_xshm_open(SDL_Window *win);
// The w x h pixels (0xXXRRGGBB, pitch bytes a row), made afresh when the
// size changed, so that what they held is gone; null when they cannot be
// had (the picture then goes through SDL).
uint8_t *sdl_xshm_pixels(int w, int h, int *pitch);
// Shows the n rectangles of the pixels in the window, without waiting.
void sdl_xshm_put(const SDL_Rect *rects, int n);
// Lets them go (before the window closes).
void sdl_xshm_close();

// The monochrome screen of d in a second window, as a developer had a
// second monitor beside the VGA screen.  At open: what is there now is not
// news.
void sdl_mono_start(const pc_display *d);
// After each present: opens the window beside game (the first time
// something is written there) and draws it when it changed.
void sdl_mono_present(SDL_Window *game);
// A window event; true when it was the monochrome window's.
bool sdl_mono_event(const SDL_WindowEvent &w);
// Closes the window; it stays closed (the user closed it, or the game ends).
void sdl_mono_close();

// The speaker through SDL's audio at volume (0..100), with the host's clock
// now_us for the machine's time; without a device, a line on standard error
// and silence.
void sdl_audio_open(int volume, uint64_t (*now_us)());
// The speaker's change at machine time at (host.h's speaker).
void sdl_audio_speaker(uint64_t at, uint16_t divisor);
// Each poll of the window: parks the device once the speaker has fallen
// silent (no wake-ups of the audio thread meanwhile).
void sdl_audio_poll();
// For the benchmarks: the microseconds from the device's last letting go
// to its callback's next run, once (else -1).
int64_t sdl_audio_wake_us();
// The sound stops with the clock while the game is paused.
void sdl_audio_pause(bool paused);
void sdl_audio_close();

// A game controller's event into q; false for any other event.
bool sdl_pads_event(const SDL_Event &e, pc_evqueue *q);

// F12: a screenshot of d as it is now, written into the home meanwhile.
void sdl_shot_take(const pc_display &d);
// Waits for the screenshot being written, if any.
void sdl_shot_finish();

// SDL's video on the session's desktop; false with one line on standard
// error on why no window can open.
bool sdl_desktop_video();
// Whether a window manager looks after win (carries out full screen).
bool sdl_desktop_managed(SDL_Window *win);
// Alt+Enter: win to full screen or back.  Without a window manager to ask,
// the window covers the display itself.
void sdl_desktop_fullscreen(SDL_Window *win);
// Sleeps up to ms or until the window system has news for win's
// connection: 1 when it has, 0 when the time ran out, -1 when it cannot
// tell (no X11 window: SDL's own wait then).  SDL's wait reads the whole
// window system twice over before it sleeps, a dozen system calls that a
// wait at every frame need not make: its events are read at the next poll.
int sdl_desktop_wait(SDL_Window *win, int ms);
