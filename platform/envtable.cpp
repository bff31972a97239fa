// envtable.cpp - every variable of the environment the program reads, and
// the one way of reading it.
#include "platform/envtable.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The upper bound of the rows that take any count. Since it differs from their lo of 0, those rows
// are read as numbers. A value too large for a long long makes strtoll set errno, so
// envtable_number refuses it instead of capping it.
constexpr long long ANY = LLONG_MAX; // a count with no upper bound

// The rows, in the order docs/DEVELOPING.md lists them.  The window's
// settings (the last column set) print in this order in --help.
const env_var table[] = {
    // The game's own.
    {"ZEP_HOME", 0, 0, "a directory", "$XDG_DATA_HOME/zep, else ~/.local/share/zep (Windows: %APPDATA%\\Zep)",
     "the home: scores, settings, saves", "platform/files.cpp", ENV_NOT_A_SETTING},
    {"ZEP_VIDEO", 0, 0, "'sdl' or 'headless'", "sdl", "the window, or none at all", "platform/start.cpp",
     ENV_NOT_A_SETTING},
    {"ZEP_SCRIPT", 0, 0, "a file of input commands", "none", "plays the commands as input", "platform/board.cpp",
     ENV_NOT_A_SETTING},
    {"ZEP_RECORD", 0, 0, "a file", "none", "records the input as a script", "platform/board.cpp", ENV_NOT_A_SETTING},
    {"ZEP_FAIL_ALLOC", 0, ANY, "a count of allocations", "none", "for tests: the allocation after this many fails",
     "platform/dos.cpp", ENV_NOT_A_SETTING},
    {"ZEP_CLOCK", 0, (long long)INT32_MAX * 2, "seconds since 1970", "now (headless: 946684800)",
     "the calendar clock at start", "platform/dos.cpp", ENV_NOT_A_SETTING},
    {"ZEP_SPEAKER_LOG", 0, 0, "a file", "none", "a line per speaker change", "platform/speaker.cpp", ENV_NOT_A_SETTING},
    {"ZEP_LATENCY_LOG", 0, 0, "a file", "none", "for the benchmarks: key presses and presents in the window",
     "platform/host_sdl.cpp", ENV_NOT_A_SETTING},
    {"ZEP_PRN", 0, 0, "a file", "prn.out in the home", "the printer's paper", "platform/printer.cpp",
     ENV_NOT_A_SETTING},
    {"ZEP_COM1", 0, 0, "a serial device or pseudo-terminal (Windows: a port such as COM1)", "none",
     "the device behind COM1", "platform/serial.cpp", ENV_NOT_A_SETTING},
    {"ZEP_COM2", 0, 0, "a serial device or pseudo-terminal (Windows: a port such as COM1)", "none",
     "the device behind COM2", "platform/serial.cpp", ENV_NOT_A_SETTING},
    {"ZEP_COM3", 0, 0, "a serial device or pseudo-terminal (Windows: a port such as COM1)", "none",
     "the device behind COM3", "platform/serial.cpp", ENV_NOT_A_SETTING},
    {"ZEP_COM4", 0, 0, "a serial device or pseudo-terminal (Windows: a port such as COM1)", "none",
     "the device behind COM4", "platform/serial.cpp", ENV_NOT_A_SETTING},
    {"ZEP_EMS", 0, 0, "0, 32 or 40", "40", "the expanded-memory driver's version, 0 none", "platform/emsdrv.cpp",
     ENV_NOT_A_SETTING},
    {"ZEP_EMS_PAGES", 0, 2048, "a number of pages from 0 to 2048", "256", "16 KiB pages on the expanded-memory board",
     "platform/emsdrv.cpp", ENV_NOT_A_SETTING},
    {"ZEP_MOUSE", 0, 0, "0, or anything else", "a mouse", "0: no mouse driver", "platform/mousedrv.cpp",
     ENV_NOT_A_SETTING},
    {"ZEP_DISK_FULL", 0, ANY, "the bytes left on the disk", "no limit", "for tests: a save that needs more fails",
     "platform/saves.cpp", ENV_NOT_A_SETTING},
    {"ZEP_READ_FAULT", 0, 0, "NAME=EIO or NAME=EACCES, comma-separated", "none",
     "for tests: reading that file fails so", "platform/files.cpp", ENV_NOT_A_SETTING},
    // The player's settings, which zep.conf may hold too.
    {"ZEP_SCALE", 1, 16, "a whole number from 1 to 16", "3",
     "the window's size in multiples of 320 x 240 (of 320 x 200 with ZEP_ASPECT=0)", "platform/settings.cpp",
     ENV_SCALE},
    {"ZEP_FULLSCREEN", 0, 1, "0 or 1", "0", "1 starts full screen", "platform/settings.cpp", ENV_FULLSCREEN},
    {"ZEP_ASPECT", 0, 1, "0 or 1", "1", "1 shows the screen at 4:3 as a VGA monitor did, 0 with square pixels",
     "platform/settings.cpp", ENV_ASPECT},
    {"ZEP_VOLUME", 0, 100, "a whole number from 0 to 100", "100", "the sound's volume, 0 silent",
     "platform/settings.cpp", ENV_VOLUME},
    {"ZEP_PAUSE_UNFOCUSED", 0, 1, "0 or 1", "1", "1 stops the game while its window is in the background",
     "platform/settings.cpp", ENV_PAUSE_UNFOCUSED},
    {"ZEP_KEYS", 0, 0, "pairs HOSTKEY:KEY of key names, separated by commas (w:up,a:left,s:down,d:right)", "none",
     "keys of your choice: the key pressed, and the key the game gets for it", "platform/settings.cpp", ENV_KEYS},
    // The DOS program's.
    {"_DEBUG", 0, 0, "1 to 6, 4[,port[,baud]] or 5,FILE", "off", "where the debug log goes", "services/dbg.cpp",
     ENV_NOT_A_SETTING},
    {"QMBSOUND", 0, 0, "a number", "zep.ini's choice", "0 silent, else sound", "game/snd.cpp", ENV_NOT_A_SETTING},
    {"QMBCOLOR", 0, 0, "a number", "none", "the text colour the screen is cleared to at the end", "services/ab.cpp",
     ENV_NOT_A_SETTING},
    {"QMBCURSOR", 0, 0, "a number", "none", "the cursor's shape at the end", "services/ab.cpp", ENV_NOT_A_SETTING},
    {"QMBFONTS", 0, 0, "directories separated by ;", ".", "where font files are looked for", "gfx/vgaprn.cpp",
     ENV_NOT_A_SETTING},
    {"AB_CHDIR", 0, 0, "a directory", "none", "changed to on a normal end", "services/ab.cpp", ENV_NOT_A_SETTING},
    {"AB_CHAIN", 0, 0, "a program", "none", "run in the game's place on a normal end", "services/ab.cpp",
     ENV_NOT_A_SETTING},
    {"KBDXT", 0, 0, "anything", "unset", "set: each key byte acknowledged as an XT keyboard wanted", "input/kbd.cpp",
     ENV_NOT_A_SETTING},
    {"MAIL_NAME", 0, 0, "a user ID", "none", "the user ID kept with a high score", "hiscore/hisc.cpp",
     ENV_NOT_A_SETTING},
    {"USER", 0, 0, "a user ID", "none", "the user ID when MAIL_NAME is not set", "hiscore/hisc.cpp", ENV_NOT_A_SETTING},
    {"USERID", 0, 0, "a user ID", "none", "the user ID when none above is set", "hiscore/hisc.cpp", ENV_NOT_A_SETTING},
    {"UID", 0, 0, "a user ID", "none", "the user ID when none above is set", "hiscore/hisc.cpp", ENV_NOT_A_SETTING},
    {"NETID", 0, 0, "a user ID", "none", "the user ID when none above is set", "hiscore/hisc.cpp", ENV_NOT_A_SETTING},
    {"QMB", 0, 0, "a number", "0", "not 0: I in the hall of fame shows the user IDs", "hiscore/hall.cpp",
     ENV_NOT_A_SETTING},
    {"PROMPT", 0, 0, "a DOS prompt ($p$g)", "$p$g", "the DOS shell's prompt", "game/shell.cpp", ENV_NOT_A_SETTING},
    {"COMSPEC", 0, 0, "a program", "SHELL", "the command interpreter the DOS shell starts", "platform/command.cpp",
     ENV_NOT_A_SETTING},
    // The host's.
    {"SHELL", 0, 0, "a program", "/bin/sh", "the interpreter when COMSPEC names none", "platform/command.cpp",
     ENV_NOT_A_SETTING},
    {"PATH", 0, 0, "directories separated by :", "none", "where AB_CHAIN's program is looked for", "platform/dos.cpp",
     ENV_NOT_A_SETTING},
    {"HOME", 0, 0, "a directory", "the user's", "the home's default lies under it", "platform/files.cpp",
     ENV_NOT_A_SETTING},
    {"XDG_DATA_HOME", 0, 0, "a directory", "~/.local/share", "the home's default lies under it", "platform/files.cpp",
     ENV_NOT_A_SETTING},
    {"APPDATA", 0, 0, "a directory", "the user's", "on Windows, the home's default lies under it", "platform/files.cpp",
     ENV_NOT_A_SETTING},
    {"DISPLAY", 0, 0, "an X display", "none", "the X display the window opens on", "platform/sdl_desktop.cpp",
     ENV_NOT_A_SETTING},
    {"WAYLAND_DISPLAY", 0, 0, "a Wayland display", "wayland-0 when it exists", "the Wayland display",
     "platform/sdl_desktop.cpp", ENV_NOT_A_SETTING},
    {"XDG_RUNTIME_DIR", 0, 0, "a directory", "none", "where the Wayland socket is looked for",
     "platform/sdl_desktop.cpp", ENV_NOT_A_SETTING},
    {"SDL_VIDEODRIVER", 0, 0, "an SDL video driver", "x11 or wayland", "the video driver, taken as asked",
     "platform/sdl_desktop.cpp", ENV_NOT_A_SETTING},
    {"SDL_RENDER_DRIVER", 0, 0, "an SDL render driver", "none", "a renderer of SDL's in place of the window's own",
     "platform/sdl_picture.cpp", ENV_NOT_A_SETTING},
};

// Every reader goes through this lookup, so a name missing from the table fails the first time it
// is read, whether or not it is set. It ends with abort, not the exit status 2 that a refused
// value gets, so the two cases cannot be confused.
const env_var &row_of(const char *name)
{
    const env_var *v = envtable_find(name);
    if (!v) {
        fprintf(stderr, "zep: %s is read but not in the environment's table\n", name);
        abort();
    }
    return *v;
}

} // namespace

// The count comes from the array's size, so a new row needs no other change here.
const env_var *envtable_all(int *count)
{
    *count = (int)(sizeof table / sizeof table[0]);
    return table;
}

// A linear search with strcmp that stops at the first match. If a name appeared twice, the later
// row would never be found. A miss returns null and does not stop the program; only row_of turns a
// miss into an abort.
const env_var *envtable_find(const char *name)
{
    for (const env_var &v : table)
        if (!strcmp(v.name, name))
            return &v;
    return nullptr;
}

// The row is looked up only to check that the name is in the table. getenv gets the row's own copy
// of the name, which is the same text.
const char *envtable_get(const char *name)
{
    return getenv(row_of(name).name);
}

// Set but empty counts as unset. For example, ZEP_EMS= gives null here, so emsdrv_start keeps
// version 40 rather than refusing the value.
const char *envtable_text(const char *name)
{
    const char *v = envtable_get(name);
    return v && *v ? v : nullptr;
}

// The default def is returned as given and is never checked against the row's range.
long long envtable_number(const char *name, long long def)
{
    // The lookup comes first so that an unlisted name aborts even while the variable is unset.
    const env_var &row = row_of(name);
    const char *text = envtable_text(name);
    if (!text)
        return def;
    char *end;
    // strtoll only writes errno on failure, so a stale value left by an earlier call would refuse
    // a good number without this reset.
    errno = 0;
    long long v = strtoll(text, &end, 10);
    // A non-NUL end rejects trailing text: "12x", "12 " and "0x10" all stop early. Leading blanks
    // are skipped by strtoll, so " 12" is accepted. The range comes from the row. For
    // ZEP_EMS_PAGES, "2049" and "-1" are both refused, while "0" gives a board with no pages.
    if (*end || errno || v < row.lo || v > row.hi)
        envtable_refuse(name, text);
    return v;
}

// Control bytes below 20h and DEL become \xNN, so ESC (1Bh) shows as the four characters \x1B.
// Bytes from 80h up pass through unchanged.
std::string envtable_shown(const std::string &s)
{
    std::string out;
    // The longest piece written is \xFF plus its NUL, five bytes, which fits in eight.
    char hex[8];
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) {
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    return out;
}

// For example, ZEP_SCALE=20 gives "ZEP_SCALE must be a whole number from 1 to 16, not '20'". The
// table's values column supplies the wording and envtable_shown supplies the quoted text.
std::string envtable_must_be(const env_var &v, const std::string &text)
{
    return std::string(v.name) + " must be " + v.values + ", not '" + envtable_shown(text) + "'";
}

void envtable_refuse(const char *name, const char *text)
{
    // row_of runs again here, so a caller that passes an unlisted name aborts instead of printing
    // a complaint.
    fprintf(stderr, "zep: %s\n", envtable_must_be(row_of(name), text).c_str());
    // exit, unlike abort, runs the atexit handlers and flushes open streams before the process
    // ends with status 2.
    exit(2);
}
