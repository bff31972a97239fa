// sdl_shot.cpp - F12: the screen as the machine holds it at the key
// press, into the home.  Compressing a text screen takes a few tens of
// milliseconds, so a thread of its own writes it while the game goes on.
#include "platform/host_sdl.h"
#include "platform/machine.h"
#include "platform/render.h"

#include <cstdio>
#include <memory>
#include <thread>

namespace {

// The screenshots.
struct shot_state {
    int next_shot;                    // the number to try first for the next screenshot
    std::thread shot_writer;          // writes the last one, joined before the next and at quit
    std::unique_ptr<pc_display> shot; // the display it writes, as it was at the key press
};

shot_state S;

} // namespace

void sdl_shot_finish()
{
    if (S.shot_writer.joinable())
        S.shot_writer.join();
}

void sdl_shot_take(const pc_display &d)
{
    sdl_shot_finish();
    if (!S.shot)
        S.shot = std::make_unique<pc_display>();
    *S.shot = d;
    S.shot_writer = std::thread([] {
        int n = render_save_screenshot(*S.shot, pc_home(), &S.next_shot);
        if (n)
            fprintf(stderr, "zep: screenshot %s/zep%04d.png\n", pc_home(), n);
        else
            fprintf(stderr, "zep: cannot write a screenshot in %s\n", pc_home());
    });
}
