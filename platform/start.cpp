// start.cpp - the game's start: answers --help and --version, picks the
// host from ZEP_VIDEO and boots the machine on it.  Only programs that may
// open a window link this.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const char USAGE[] = "usage: zep [--help | --version]\n";
#ifdef _WIN32
const char HOME_TEXT[] = "%ZEP_HOME%, else %APPDATA%\\Zep";
const char MORE[] = "\nMore in README.md beside zep.exe\n";
#else
const char HOME_TEXT[] = "$ZEP_HOME, else $XDG_DATA_HOME/zep, that is ~/.local/share/zep";
const char MORE[] = "\nMore in the manual: man 6 zep\n";
#endif

void help()
{
    fputs(USAGE, stdout);
    fputs("Zep, a VGA arcade game of the DOS era: hop Zep across the road and the river.\n"
          "Keys: the arrows hop, P pauses, F1 help, F2 the hall of fame, F10 ends a game,\n"
          "Esc quits.\n"
          "\n"
          "Settings, from the environment or from NAME=VALUE lines in zep.conf in the\n",
          stdout);
    printf("game's home (%s):\n", HOME_TEXT);
    settings_usage(stdout);
    fputs(MORE, stdout);
}

// The game itself takes no arguments; --help and --version answer and
// end, anything else is refused before a window opens.
void take_arguments(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
            help();
            exit(0);
        }
        if (!strcmp(argv[i], "--version")) {
            printf("zep %s\n", ZEP_VERSION);
            exit(0);
        }
        if (argv[i][0] == '-')
            fprintf(stderr, "zep: unknown option '%s'\n", argv[i]);
        else
            fprintf(stderr, "zep: the game takes no arguments: '%s'\n", argv[i]);
        fprintf(stderr, "%s(zep --help tells more)\n", USAGE);
        exit(2);
    }
}

#ifdef _WIN32
// zep.exe is a windowed program, which Windows starts without standard
// output or error: started from a console (cmd.exe), what it writes (--help,
// the reason it cannot start) goes to that console all the same.  Output
// sent elsewhere stays there.
void use_parent_console()
{
    if (GetStdHandle(STD_ERROR_HANDLE) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    freopen("CONOUT$", "w", stdout);
    freopen("CONOUT$", "w", stderr);
}
#endif

} // namespace

void pc_start(int argc, char **argv)
{
    static bool started;
    if (started)
        return;
    started = true;
#ifdef _WIN32
    use_parent_console();
#endif
    take_arguments(argc, argv);
    const char *video = envtable_text("ZEP_VIDEO");
#ifdef __EMSCRIPTEN__
    const pc_host *host = &host_web; // the page is the window
#else
    const pc_host *host = &host_sdl;
#endif
    if (video && !strcmp(video, "headless"))
        host = &host_headless;
    else if (video && strcmp(video, "sdl") != 0)
        envtable_refuse("ZEP_VIDEO", video);
    board_boot(host, argc > 0 && argv ? argv[0] : nullptr, false);
}
