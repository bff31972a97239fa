// The window's own features on SDL's dummy video driver: a game controller
// (SDL's virtual joystick) arriving as keys, F12 writing a screenshot that
// the game never sees, and the window's size from the settings.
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
                   {"ZEP_VOLUME", "35"}};
    auto d = std::make_unique<pc_display>();
    memset(d.get(), 0, sizeof *d);
    d->mode = MODE_VGA;
    for (size_t i = 0; i < VGA_BYTES; i++)
        d->vram[i] = (uint8_t)(i % 251);
    ASSERT_TRUE(host_sdl.open(d.get()));
    unsetenv("ZEP_SCALE");
    unsetenv("ZEP_ASPECT");
    unsetenv("ZEP_VOLUME");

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

} // namespace
