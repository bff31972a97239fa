// start.cpp - the game's start: picks the host from ZEP_VIDEO and boots
// the machine on it.  Only programs that may open a window link this.
#include "platform/devices.h"
#include "platform/host.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void pc_start(int argc, char **argv)
{
    static bool started;
    if (started)
        return;
    started = true;
    const char *video = getenv("ZEP_VIDEO");
#ifdef __EMSCRIPTEN__
    const pc_host *host = &host_web; // the page is the window
#else
    const pc_host *host = &host_sdl;
#endif
    if (video && *video && !strcmp(video, "headless")) {
        host = &host_headless;
    } else if (video && *video && strcmp(video, "sdl") != 0) {
        fprintf(stderr, "zep: ZEP_VIDEO must be 'sdl' or 'headless', not '%s'\n", video);
        exit(2);
    }
    board_boot(host, argc > 0 && argv ? argv[0] : nullptr, false);
}
