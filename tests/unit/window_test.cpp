// The window's own features on SDL's dummy video driver: a game controller
// (SDL's virtual joystick) arriving as keys, F12 writing a screenshot that
// the game never sees, the window's size from the settings, and keys the
// player mapped to others (ZEP_KEYS).
#include "hermetic.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/pc.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Everything the window queued since the last call, as (kind, a, b).
std::vector<pc_event> take(pc_evqueue *q)
{
    std::vector<pc_event> v;
    while (!q->empty())
        v.push_back(q->pop());
    return v;
}

// The scan bytes among the events; each must leave the character to the
// BIOS.
std::vector<int> scans(const std::vector<pc_event> &events)
{
    std::vector<int> v;
    for (const pc_event &e : events)
        if (e.kind == EV_SCAN) {
            EXPECT_EQ(0, e.b);
            v.push_back(e.a);
        }
    return v;
}

SDL_Window *zep_window()
{
    for (Uint32 id = 1; id < 100; id++)
        if (SDL_Window *w = SDL_GetWindowFromID(id); w && !strcmp(SDL_GetWindowTitle(w), "Zep"))
            return w;
    return nullptr;
}

TEST(Window, PadF12AndSettingsOnTheDummyDriver)
{
    scoped_env env{{"SDL_VIDEODRIVER", "dummy"},
                   {"SDL_AUDIODRIVER", "dummy"},
                   // No window has the focus on the dummy driver.
                   {"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"},
                   {"ZEP_SCALE", "2"},
                   {"ZEP_ASPECT", "0"},
                   {"ZEP_VOLUME", "35"},
                   {"ZEP_KEYS", "w:up,x:z"}};
    auto d = std::make_unique<pc_display>();
    memset(d.get(), 0, sizeof *d);
    d->mode = MODE_VGA;
    for (size_t i = 0; i < VGA_BYTES; i++)
        d->vram[i] = (uint8_t)(i % 251);
    ASSERT_TRUE(host_sdl.open(d.get()));
    unsetenv("ZEP_SCALE");
    unsetenv("ZEP_ASPECT");
    unsetenv("ZEP_VOLUME");
    unsetenv("ZEP_KEYS");

    // Twice 320 x 200: square pixels.
    SDL_Window *win = zep_window();
    ASSERT_TRUE(win);
    int w, h;
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_EQ(640, w);
    EXPECT_EQ(400, h);
    EXPECT_EQ(35, host_volume());

    pc_evqueue q{};
    host_sdl.poll(&q); // the first picture places the screen in the window
    // Square pixels fill the 640 x 400 window: the pointer at window point
    // (321, 201) is over screen pixel (160, 100).  (At 4:3 the picture would
    // be 533 pixels wide with borders, and the point over pixel 161.)
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = SDL_GetWindowID(win);
    m.motion.x = 321;
    m.motion.y = 201;
    SDL_PushEvent(&m);
    host_sdl.poll(&q);
    std::vector<pc_event> moved = take(&q);
    ASSERT_EQ(1u, moved.size());
    EXPECT_EQ(EV_MOUSE, moved[0].kind);
    EXPECT_EQ(160, moved[0].a);
    EXPECT_EQ(100, moved[0].b);

    // A pad plugged in while the game runs.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    host_sdl.poll(&q);
    SDL_Joystick *j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_TRUE(j) << "the window did not open the pad";
    take(&q);

    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 1);
    host_sdl.poll(&q);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 0);
    host_sdl.poll(&q);
    EXPECT_EQ((std::vector<int>{0x19, 0x99}), scans(take(&q)));

    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    host_sdl.poll(&q);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -20000);
    host_sdl.poll(&q);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    host_sdl.poll(&q);
    EXPECT_EQ((std::vector<int>{0xE0, 0x48, 0x1C}), scans(take(&q)));

    // Pulled out with Up and Enter held: both go up.
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(index));
    host_sdl.poll(&q);
    EXPECT_EQ((std::vector<int>{0xE0, 0xC8, 0x9C}), scans(take(&q)));

    // Mapped keys reach the machine as the keys they are mapped to, which
    // type their own characters (the scan byte's flag 0) in place of the
    // text the layout typed; other keys are as they were.
    const struct {
        SDL_Scancode key;
        const char *text;
        std::vector<pc_event> want;
    } typed[] = {
        {SDL_SCANCODE_W, "w", {{EV_SCAN, 0xE0, 0}, {EV_SCAN, 0x48, 0}, {EV_SCAN, 0xE0, 0}, {EV_SCAN, 0xC8, 0}}},
        {SDL_SCANCODE_X, "x", {{EV_SCAN, 0x2C, 0}, {EV_SCAN, 0xAC, 0}}},
        {SDL_SCANCODE_Q, "q", {{EV_SCAN, 0x10, 1}, {EV_TEXT, 'q', 0}, {EV_SCAN, 0x90, 1}}},
        {SDL_SCANCODE_UP, nullptr, {{EV_SCAN, 0xE0, 1}, {EV_SCAN, 0x48, 1}, {EV_SCAN, 0xE0, 1}, {EV_SCAN, 0xC8, 1}}},
    };
    for (const auto &t : typed) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.scancode = t.key;
        k.key.windowID = SDL_GetWindowID(win);
        SDL_PushEvent(&k);
        if (t.text) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = k.key.windowID;
            strcpy(text.text.text, t.text);
            SDL_PushEvent(&text);
        }
        k.type = SDL_KEYUP;
        SDL_PushEvent(&k);
        host_sdl.poll(&q);
        std::vector<pc_event> got = take(&q);
        ASSERT_EQ(t.want.size(), got.size()) << SDL_GetScancodeName(t.key);
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(t.want[i].kind, got[i].kind) << SDL_GetScancodeName(t.key) << " " << i;
            EXPECT_EQ(t.want[i].a, got[i].a) << SDL_GetScancodeName(t.key) << " " << i;
            EXPECT_EQ(t.want[i].b, got[i].b) << SDL_GetScancodeName(t.key) << " " << i;
        }
    }

    // F12 makes a shot in the home and nothing reaches the game.
    std::string shot = std::string(pc_home()) + "/zep0001.png";
    unlink(shot.c_str());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F12;
    e.key.windowID = SDL_GetWindowID(win);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    host_sdl.poll(&q);
    EXPECT_TRUE(take(&q).empty());
    host_sdl.quit(0, ""); // the shot is finished before the window goes
    struct stat st;
    ASSERT_EQ(0, stat(shot.c_str(), &st));
    FILE *f = fopen(shot.c_str(), "rb");
    ASSERT_TRUE(f);
    unsigned char sig[8];
    ASSERT_EQ(8u, fread(sig, 1, 8, f));
    fclose(f);
    EXPECT_EQ(0, memcmp(sig, "\x89PNG\r\n\x1a\n", 8));
    unlink(shot.c_str());
}

// Focus lost or minimised, the host clock stands still, so the virtual PC
// does too (its time only follows the host's), and the title says why the
// picture does not move; back in front, the clock goes on from where it
// stopped, and the game's own title is back.  A close gets through a
// pause.  ZEP_PAUSE_UNFOCUSED=0 keeps the game running in the background.
TEST(Window, AWindowInTheBackgroundStopsTheClock)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto d = std::make_unique<pc_display>();
    memset(d.get(), 0, sizeof *d);
    d->mode = MODE_VGA;
    for (const char *setting : {"1", "0"}) {
        SCOPED_TRACE(std::string("ZEP_PAUSE_UNFOCUSED=") + setting);
        setenv("ZEP_PAUSE_UNFOCUSED", setting, 1);
        ASSERT_TRUE(host_sdl.open(d.get()));
        bool pauses = *setting == '1';
        SDL_Window *win = zep_window();
        ASSERT_TRUE(win);
        pc_evqueue q{};
        auto window_event = [&](Uint8 what) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = what;
            e.window.windowID = SDL_GetWindowID(win);
            SDL_PushEvent(&e);
            host_sdl.poll(&q);
        };
        host_sdl.title("paused"); // the game's own pause (P)
        EXPECT_STREQ("Zep - paused", SDL_GetWindowTitle(win));

        for (Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
            Uint8 back = away == SDL_WINDOWEVENT_FOCUS_LOST ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_RESTORED;
            window_event(away);
            uint64_t stopped = host_sdl.now_us();
            // A wait while paused comes back without the clock's moving.
            host_sdl.wait_until(stopped + 200000, &q);
            SDL_Delay(30);
            if (pauses) {
                EXPECT_EQ(stopped, host_sdl.now_us());
                EXPECT_STREQ("Zep - paused while in the background", SDL_GetWindowTitle(win));
            } else {
                EXPECT_GE(host_sdl.now_us(), stopped + 30000);
                EXPECT_STREQ("Zep - paused", SDL_GetWindowTitle(win));
            }
            uint64_t before = SDL_GetPerformanceCounter();
            window_event(back);
            SDL_Delay(10);
            uint64_t since_us = (SDL_GetPerformanceCounter() - before) * 1000000 / SDL_GetPerformanceFrequency();
            uint64_t now = host_sdl.now_us();
            if (pauses) {
                EXPECT_LE(now, stopped + since_us + 1000); // on from where it stopped
            }
            EXPECT_GE(now, stopped + 10000);
            EXPECT_STREQ("Zep - paused", SDL_GetWindowTitle(win));
        }
        // Closed while in the background: the close goes in, and the clock
        // runs so that the machine gets to it.
        window_event(SDL_WINDOWEVENT_FOCUS_LOST);
        window_event(SDL_WINDOWEVENT_CLOSE);
        std::vector<pc_event> got = take(&q);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(EV_CLOSE, got.back().kind);
        uint64_t closed = host_sdl.now_us();
        SDL_Delay(20);
        EXPECT_GE(host_sdl.now_us(), closed + 20000);
        host_sdl.title(nullptr);
        host_sdl.quit(0, "");
    }
    unsetenv("ZEP_PAUSE_UNFOCUSED");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
