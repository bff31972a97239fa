// pc_script.cpp - input scripts: keys, text, mouse, dumps and shots at
// given BIOS ticks, for headless runs and for reproducing a player's report.
//
// One command a line, '#' starts a comment line:
//   wait N        let N ticks pass
//   down KEY      make code          up KEY     break code
//   press KEY     make and break at the same moment
//   type TEXT     the rest of the line, a character a tick (Shift as needed)
//   mouse X Y     move the mouse to pixel (X, Y)
//   click left|right   press, and release a tick later
//   dump FILE     video memory, DAC, text screen and mode (68769 bytes)
//   shot FILE     a PNG of the display
//   close         end the program as closing the window does
#include "platform/machine.h"
#include "platform/pc.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum cmd_kind { C_KEY, C_TEXT, C_MOUSE, C_BUTTON, C_DUMP, C_SHOT, C_CLOSE, C_END };

struct script_cmd {
    uint64_t tick; // when it runs, in ticks from the start
    cmd_kind kind;
    int a, b;         // key code and down; mouse x, y; button and down; char
    std::string file; // dump and shot
    int line;         // for messages
};

struct script_state {
    std::vector<script_cmd> cmds; // in time order
    size_t next;                  // first command not yet run
    bool loaded;                  // a script was given
};

script_state S;

struct key_name {
    const char *name;
    uint16_t code;
};

const key_name key_names[] = {
    {"esc", 0x01},    {"enter", 0x1C},      {"space", 0x39},   {"backspace", 0x0E}, {"tab", 0x0F},    {"up", 0xE048},
    {"down", 0xE050}, {"left", 0xE04B},     {"right", 0xE04D}, {"home", 0xE047},    {"end", 0xE04F},  {"pgup", 0xE049},
    {"pgdn", 0xE051}, {"ins", 0xE052},      {"del", 0xE053},   {"f1", 0x3B},        {"f2", 0x3C},     {"f3", 0x3D},
    {"f4", 0x3E},     {"f5", 0x3F},         {"f6", 0x40},      {"f7", 0x41},        {"f8", 0x42},     {"f9", 0x43},
    {"f10", 0x44},    {"f11", 0x57},        {"f12", 0x58},     {"lshift", 0x2A},    {"rshift", 0x36}, {"ctrl", 0x1D},
    {"alt", 0x38},    {"scrolllock", 0x46},
};

// Scan codes of the letters a..z and of the digit row 0..9.
const uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
const uint8_t digit_scan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

// The key that types c on a US keyboard, and whether Shift is needed.
bool char_key(char c, uint8_t *scan, bool *shift)
{
    static const char plain[] = "-=[];'`\\,./ ";
    static const uint8_t plain_sc[] = {0x0C, 0x0D, 0x1A, 0x1B, 0x27, 0x28, 0x29, 0x2B, 0x33, 0x34, 0x35, 0x39};
    static const char shifted[] = "_+{}:\"~|<>?";
    static const char shdigits[] = ")!@#$%^&*(";
    *shift = false;
    if (c >= 'a' && c <= 'z') {
        *scan = letter_scan[c - 'a'];
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        *scan = letter_scan[c - 'A'];
        *shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        *scan = digit_scan[c - '0'];
        return true;
    }
    if (const char *p = strchr(shdigits, c); p && c) {
        *scan = digit_scan[p - shdigits];
        *shift = true;
        return true;
    }
    if (const char *p = strchr(plain, c); p && c) {
        *scan = plain_sc[p - plain];
        return true;
    }
    if (const char *p = strchr(shifted, c); p && c) {
        *scan = plain_sc[p - shifted];
        *shift = true;
        return true;
    }
    return false;
}

[[noreturn]] void script_fail(const char *path, int line, const std::string &what)
{
    fprintf(stderr, "zep: script %s, line %d: %s\n", path, line, what.c_str());
    exit(2);
}

void add(uint64_t tick, cmd_kind kind, int a, int b, int line, const std::string &file = "")
{
    S.cmds.push_back({tick, kind, a, b, file, line});
}

} // namespace

uint16_t pc_key_code(const char *name)
{
    for (const key_name &k : key_names)
        if (!strcmp(name, k.name))
            return k.code;
    if (name[0] && !name[1]) {
        if (name[0] >= 'a' && name[0] <= 'z')
            return letter_scan[name[0] - 'a'];
        if (name[0] >= '0' && name[0] <= '9')
            return digit_scan[name[0] - '0'];
    }
    return 0;
}

void pc_script_load(const char *path)
{
    char full[PATH_MAX];
    FILE *f = fopen(pc_path(path, 0, full, sizeof full), "r");
    if (!f) {
        fprintf(stderr, "zep: cannot read the script %s\n", full);
        exit(2);
    }
    S.loaded = true;
    uint64_t tick = 0;
    char buf[1024];
    int line = 0;
    while (fgets(buf, sizeof buf, f)) {
        line++;
        std::string l = buf;
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.pop_back();
        size_t s = l.find_first_not_of(" \t");
        if (s == std::string::npos || l[s] == '#')
            continue;
        l = l.substr(s);
        size_t sp = l.find_first_of(" \t");
        std::string cmd = l.substr(0, sp);
        std::string rest = sp == std::string::npos ? "" : l.substr(sp + 1);
        std::string arg = rest;
        while (!arg.empty() && isspace((unsigned char)arg.back()))
            arg.pop_back();
        size_t as = arg.find_first_not_of(" \t");
        arg = as == std::string::npos ? "" : arg.substr(as);

        if (cmd == "wait") {
            char *end;
            long n = strtol(arg.c_str(), &end, 10);
            if (arg.empty() || *end || n < 0)
                script_fail(path, line, "wait needs a number of ticks, not '" + arg + "'");
            tick += (uint64_t)n;
        } else if (cmd == "down" || cmd == "up" || cmd == "press") {
            uint16_t code = pc_key_code(arg.c_str());
            if (!code)
                script_fail(path, line, "unknown key '" + arg + "'");
            if (cmd != "up")
                add(tick, C_KEY, code, 1, line);
            if (cmd != "down")
                add(tick, C_KEY, code, 0, line);
        } else if (cmd == "type") {
            // The text is everything after one blank, so it may hold blanks.
            for (char c : rest) {
                uint8_t scan;
                bool shift;
                if (!char_key(c, &scan, &shift))
                    script_fail(path, line, std::string("cannot type '") + c + "'");
                if (shift)
                    add(tick, C_KEY, 0x2A, 1, line);
                add(tick, C_KEY, scan, 1, line);
                add(tick, C_TEXT, (unsigned char)c, 0, line);
                add(tick, C_KEY, scan, 0, line);
                if (shift)
                    add(tick, C_KEY, 0x2A, 0, line);
                tick++;
            }
        } else if (cmd == "mouse") {
            int x, y;
            char extra;
            if (sscanf(arg.c_str(), "%d %d %c", &x, &y, &extra) != 2 || x < 0 || x > 319 || y < 0 || y > 199)
                script_fail(path, line, "mouse needs a pixel X (0-319) and Y (0-199)");
            add(tick, C_MOUSE, x, y, line);
        } else if (cmd == "click") {
            int b = arg == "left" ? 0 : arg == "right" ? 1 : -1;
            if (b < 0)
                script_fail(path, line, "click takes left or right, not '" + arg + "'");
            add(tick, C_BUTTON, b, 1, line);
            add(tick + 1, C_BUTTON, b, 0, line);
            tick++;
        } else if (cmd == "dump" || cmd == "shot") {
            if (arg.empty())
                script_fail(path, line, cmd + " needs a file name");
            add(tick, cmd == "dump" ? C_DUMP : C_SHOT, 0, 0, line, arg);
        } else if (cmd == "close") {
            add(tick, C_CLOSE, 0, 0, line);
        } else {
            script_fail(path, line, "unknown command '" + cmd + "'");
        }
    }
    fclose(f);
    // The script lasts until its last wait is over, not just until its
    // last command.
    add(tick, C_END, 0, 0, line);
}

uint64_t pc_script_next_us()
{
    if (S.next >= S.cmds.size())
        return UINT64_MAX;
    return pc_tick_start_us(S.cmds[S.next].tick);
}

bool pc_script_active()
{
    return S.next < S.cmds.size();
}

void pc_script_run(uint64_t now_us)
{
    while (S.next < S.cmds.size() && pc_tick_start_us(S.cmds[S.next].tick) <= now_us) {
        const script_cmd &c = S.cmds[S.next++];
        char path[PATH_MAX];
        switch (c.kind) {
        case C_KEY: pc_queue_key((uint16_t)c.a, c.b != 0); break;
        case C_TEXT: pc_queue(EV_TEXT, c.a); break;
        case C_MOUSE: pc_queue(EV_MOUSE, c.a, c.b); break;
        case C_BUTTON: pc_queue(EV_BUTTON, c.a, c.b); break;
        case C_DUMP:
            if (!pc_write_dump(pc_path(c.file.c_str(), 1, path, sizeof path)))
                fprintf(stderr, "zep: script line %d: cannot write %s\n", c.line, path);
            break;
        case C_SHOT:
            if (!pc_write_shot(pc_path(c.file.c_str(), 1, path, sizeof path)))
                fprintf(stderr, "zep: script line %d: cannot write %s\n", c.line, path);
            break;
        case C_CLOSE: pc_queue(EV_CLOSE); break;
        case C_END: break;
        }
    }
}
