// script.cpp - input scripts: keys, text, mouse, dumps and shots at given
// BIOS ticks, for headless runs and for reproducing a player's report.
//
// One command a line, '#' starts a comment line:
//   wait N        let N ticks pass
//   down KEY      make code          up KEY     break code
//   press KEY     make and break at the same moment (the machine lets the
//                 break in a tick later, so the game sees the key down)
//   type TEXT     the rest of the line, a key a tick (Shift as needed)
//   mouse X Y     move the mouse to pixel (X, Y)
//   click left|right   press, and release a tick later
//   dump FILE     video memory, DAC, text screen and mode (68769 bytes)
//   shot FILE     a PNG of the display
//   dumpmono FILE the monochrome screen (4000 bytes)
//   exitdump FILE a dump of the last display, when the program ends
//   mousedown left|right, mouseup left|right   a button's edge
//   clock SECONDS the calendar clock at the start (a recording's)
//   close         end the program as closing the window does
// KEY is a name of the key table ("a", "enter", "f1", "up", "kp7", ...).
// Keys reach the BIOS with the characters a US keyboard gives them.
// FILE is a name in the home, or a path below the home or the current
// directory: recordings are passed around, and one must not write where
// its player did not choose.  A line holds at most 4096 bytes, a script
// at most 10 million commands.
#include "platform/script.h"
#include "platform/devices.h"
#include "platform/keytable.h"
#include "platform/machine.h"
#include "platform/render.h"
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum cmd_kind { C_KEY, C_MOUSE, C_BUTTON, C_DUMP, C_DUMPMONO, C_SHOT, C_EXITDUMP, C_CLOSE, C_END };

struct script_cmd {
    uint64_t tick; // when it runs, in ticks from the start
    cmd_kind kind;
    int a, b;         // key code and down; mouse x, y; button and down
    std::string file; // dump and shot
    int line;         // for messages
};

struct script_state {
    std::vector<script_cmd> cmds; // in time order
    size_t next;                  // first command not yet run
    bool loaded;                  // a script was given
    const pc_display *display;    // what dumps and shots take
    bool has_clock;               // the script sets the calendar clock,
    time_t clock;                 //   to this
};

// The recorder of ZEP_RECORD: every input the program receives, as a
// script that plays the same run back.
struct recorder_state {
    FILE *out;        // the script being written, null when not recording
    uint64_t hash;    // script_hash of every byte written so far
    std::string path; // its name, for the message when a write fails
    uint64_t tick;    // the tick of the last line written
    bool e0;          // the last scan byte was the grey-key prefix
};

recorder_state R;

script_state S;

[[noreturn]] void script_fail(const char *path, int line, const std::string &what)
{
    fprintf(stderr, "zep: script %s, line %d: %s\n", path, line, what.c_str());
    exit(2);
}

// A dump or a shot of the display, into the home.
void take_picture(const script_cmd &c)
{
    if (!S.display)
        return; // a script parsed on its own has nothing to take

    char path[PATH_MAX];
    pc_path(c.file.c_str(), 1, path, sizeof path);
    bool ok = c.kind == C_DUMP || c.kind == C_EXITDUMP ? render_write_dump(*S.display, path)
              : c.kind == C_DUMPMONO                   ? render_write_mono(*S.display, path)
                                                       : render_write_shot(*S.display, path);
    if (!ok)
        fprintf(stderr, "zep: script line %d: cannot write %s\n", c.line, path);
}

void add(uint64_t tick, cmd_kind kind, int a, int b, int line, const std::string &file = "")
{
    S.cmds.push_back({tick, kind, a, b, file, line});
}

} // namespace

namespace {

constexpr long MAX_WAIT = 100000000;      // ticks in one wait: two months, enough for any run
constexpr size_t MAX_LINE = 4096;         // bytes in a line, its end not counted
constexpr size_t MAX_COMMANDS = 10000000; // command lines one script may hold: days of recorded play

// Whether path lies below dir (both absolute; no ".." in path).
bool below(const std::string &path, const std::string &dir)
{
    if (dir.empty() || !dos_is_absolute(dir.c_str()))
        return false;
    std::string d = dir.back() == '/' ? dir : dir + "/";
    return path.size() > d.size() && path.compare(0, d.size(), d) == 0;
}

// Whether a script may write a file of this name: a plain name or a path
// below the home (where names without a leading / go) or below the
// current directory, with no ".." to climb out of them.
bool may_write(const std::string &name)
{
#ifdef _WIN32
    // Only / between the parts, and no drive: the checks below then hold.
    if (name.find_first_of("\\:") != std::string::npos)
        return false;
#endif
    for (size_t at = 0; at <= name.size();) {
        size_t end = name.find('/', at);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(at, end - at, "..") == 0 && end - at == 2)
            return false;
        at = end + 1;
    }
    if (!dos_is_absolute(name.c_str()))
        return true;
    char cwd[PATH_MAX];
    return below(name, pc_home()) || (getcwd(cwd, sizeof cwd) && below(name, dos_host_path(cwd)));
}

// One line's command, counted in *commands; false with what is wrong in
// *why.
bool parse_line(std::string l, int line, uint64_t *tick, size_t *commands, std::string *why)
{
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
        l.pop_back();
    size_t s = l.find_first_not_of(" \t");
    if (s == std::string::npos || l[s] == '#')
        return true;
    if (++*commands > MAX_COMMANDS) {
        *why = "more than 10000000 commands";
        return false;
    }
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
        errno = 0;
        long n = strtol(arg.c_str(), &end, 10);
        if (arg.empty() || *end || errno || n < 0 || n > MAX_WAIT) {
            *why = "wait needs a number of ticks up to 100000000, not '" + arg + "'";
            return false;
        }
        *tick += (uint64_t)n;
    } else if (cmd == "down" || cmd == "up" || cmd == "press") {
        const pc_key *k = key_by_name(arg.c_str());
        if (!k) {
            *why = "unknown key '" + arg + "'";
            return false;
        }
        if (cmd != "up")
            add(*tick, C_KEY, k->code, 1, line);
        if (cmd != "down")
            add(*tick, C_KEY, k->code, 0, line);
    } else if (cmd == "type") {
        // The text is everything after one blank, so it may hold blanks.
        for (char c : rest) {
            bool shift;
            const pc_key *k = key_by_char((uint8_t)c, &shift);
            if (!k) {
                *why = std::string("cannot type '") + c + "'";
                return false;
            }
            if (shift)
                add(*tick, C_KEY, SC1_LSHIFT, 1, line);
            add(*tick, C_KEY, k->code, 1, line);
            add(*tick, C_KEY, k->code, 0, line);
            if (shift)
                add(*tick, C_KEY, SC1_LSHIFT, 0, line);
            ++*tick;
        }
    } else if (cmd == "mouse") {
        int x, y;
        char extra;
        if (sscanf(arg.c_str(), "%d %d %c", &x, &y, &extra) != 2 || x < 0 || x >= VGA_W || y < 0 || y >= VGA_H) {
            *why = "mouse needs a pixel X (0-319) and Y (0-199)";
            return false;
        }
        add(*tick, C_MOUSE, x, y, line);
    } else if (cmd == "click") {
        int b = arg == "left" ? 0 : arg == "right" ? 1 : -1;
        if (b < 0) {
            *why = "click takes left or right, not '" + arg + "'";
            return false;
        }
        add(*tick, C_BUTTON, b, 1, line);
        add(*tick + 1, C_BUTTON, b, 0, line);
        ++*tick;
    } else if (cmd == "dump" || cmd == "dumpmono" || cmd == "shot" || cmd == "exitdump") {
        if (arg.empty()) {
            *why = cmd + " needs a file name";
            return false;
        }
        if (!may_write(arg)) {
            *why = cmd + " writes only below the home or the current directory, not to '" + arg + "'";
            return false;
        }
        cmd_kind k = cmd == "dump" ? C_DUMP : cmd == "dumpmono" ? C_DUMPMONO : cmd == "shot" ? C_SHOT : C_EXITDUMP;
        add(*tick, k, 0, 0, line, arg);
    } else if (cmd == "mousedown" || cmd == "mouseup") {
        int b = arg == "left" ? 0 : arg == "right" ? 1 : -1;
        if (b < 0) {
            *why = cmd + " takes left or right, not '" + arg + "'";
            return false;
        }
        add(*tick, C_BUTTON, b, cmd == "mousedown", line);
    } else if (cmd == "clock") {
        char *end;
        errno = 0;
        long long v = strtoll(arg.c_str(), &end, 10);
        if (arg.empty() || *end || errno || v < 0 || v > (long long)INT32_MAX * 2) {
            *why = "clock needs seconds since 1970, not '" + arg + "'";
            return false;
        }
        S.has_clock = true;
        S.clock = (time_t)v;
    } else if (cmd == "close") {
        add(*tick, C_CLOSE, 0, 0, line);
    } else {
        *why = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

} // namespace

namespace {

// The script's text as it comes, a piece at a time: whole lines go to
// parse_line, each checked against the limits.
struct script_reader {
    std::string part; // the line read so far
    int line;         // lines finished
    uint64_t tick;    // where the commands so far end
    size_t commands;  // lines with a command so far
};

// Takes n more bytes of the text (the end of it when last); false with the
// bad line and what is wrong.
bool feed(script_reader *r, const char *p, size_t n, bool last, int *bad_line, std::string *why)
{
    for (size_t i = 0; i < n || (last && i == n && !r->part.empty());) {
        const char *nl = i < n ? (const char *)memchr(p + i, '\n', n - i) : nullptr;
        size_t take = nl ? (size_t)(nl - (p + i)) : n - i;
        if (take)
            r->part.append(p + i, take);
        i += take;
        if (r->part.size() > MAX_LINE) {
            *why = "longer than 4096 bytes";
            *bad_line = r->line + 1;
            return false;
        }
        if (!nl && !(last && i == n))
            break;
        if (nl)
            i++;
        r->line++;
        if (!parse_line(r->part, r->line, &r->tick, &r->commands, why)) {
            *bad_line = r->line;
            return false;
        }
        r->part.clear();
    }
    if (last)
        // The script lasts until its last wait is over, not just until its
        // last command.
        add(r->tick, C_END, 0, 0, r->line);
    return true;
}

void start_reading(script_reader *r)
{
    S.cmds.clear();
    S.next = 0;
    S.has_clock = false;
    *r = {};
}

} // namespace

bool script_parse(const char *text, size_t len, int *bad_line, std::string *why)
{
    script_reader r;
    start_reading(&r);
    if (feed(&r, text, len, true, bad_line, why))
        return true;
    S.cmds.clear();
    return false;
}

void script_load(const char *path, const pc_display *d)
{
    S.display = d;
    char full[PATH_MAX];
    pc_path(path, 0, full, sizeof full);
    // Without waiting for a writer at a FIFO: only a file is a script.
    int fd = open(full, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        fprintf(stderr, "zep: cannot read the script %s\n", full);
        exit(2);
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fprintf(stderr, "zep: the script %s is not a regular file\n", full);
        exit(2);
    }
    FILE *f = fdopen(fd, "rb");
    if (!f) {
        fprintf(stderr, "zep: cannot read the script %s\n", full);
        exit(2);
    }
    script_reader r;
    start_reading(&r);
    int line;
    std::string why;
    char buf[65536];
    bool ok = true;
    for (size_t n; ok && (n = fread(buf, 1, sizeof buf, f)) > 0;)
        ok = feed(&r, buf, n, false, &line, &why);
    if (ok && ferror(f)) {
        fprintf(stderr, "zep: cannot read the script %s: %s\n", full, strerror(errno));
        exit(2);
    }
    fclose(f);
    if (!ok || !feed(&r, nullptr, 0, true, &line, &why))
        script_fail(path, line, why);
    S.loaded = true;
}

bool script_loaded()
{
    return S.loaded;
}

uint64_t script_next_us()
{
    if (S.next >= S.cmds.size())
        return UINT64_MAX;
    return pc_tick_start_us(S.cmds[S.next].tick);
}

bool script_active()
{
    return S.next < S.cmds.size();
}

void script_run(uint64_t now_us, pc_evqueue *q)
{
    while (S.next < S.cmds.size() && pc_tick_start_us(S.cmds[S.next].tick) <= now_us) {
        const script_cmd &c = S.cmds[S.next++];
        switch (c.kind) {
        case C_KEY:
            if (c.a > 0xFF)
                q->push(EV_SCAN, 0xE0);
            q->push(EV_SCAN, (c.a & 0x7F) | (c.b ? 0 : 0x80));
            break;
        case C_MOUSE: q->push(EV_MOUSE, c.a, c.b); break;
        case C_BUTTON: q->push(EV_BUTTON, c.a, c.b); break;
        case C_DUMP:
        case C_DUMPMONO:
        case C_SHOT: take_picture(c); break;
        case C_EXITDUMP: break; // at the end
        case C_CLOSE: q->push(EV_CLOSE); break;
        case C_END: break;
        }
    }
}

void script_finish()
{
    for (const script_cmd &c : S.cmds)
        if (c.kind == C_EXITDUMP)
            take_picture(c);
}

bool script_clock(time_t *t)
{
    if (S.has_clock)
        *t = S.clock;
    return S.has_clock;
}

uint64_t script_hash(uint64_t h, const void *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        h = (h ^ ((const uint8_t *)p)[i]) * 1099511628211ull;
    return h;
}

const char *const script_data_files[5] = {"zep.gsk", "zep.gso", "w1.lcr", "zepttl.lcr", "readme.zep"};

uint64_t script_data_hash(const std::string *paths)
{
    uint64_t h = SCRIPT_HASH_START;
    for (size_t i = 0; i < sizeof script_data_files / sizeof *script_data_files; i++) {
        const char *name = script_data_files[i];
        h = script_hash(h, name, strlen(name) + 1);
        FILE *f = fopen(paths[i].c_str(), "rb");
        if (!f)
            continue;
        uint64_t size = 0;
        char buf[65536];
        for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0; size += n)
            h = script_hash(h, buf, n);
        fclose(f);
        uint8_t le[8];
        for (int b = 0; b < 8; b++)
            le[b] = (uint8_t)(size >> (8 * b));
        h = script_hash(h, le, sizeof le);
    }
    return h;
}

std::string script_build(const std::string *paths)
{
    char hex[17];
    snprintf(hex, sizeof hex, "%016llx", (unsigned long long)script_data_hash(paths));
    return std::string("zep ") + ZEP_VERSION + " data " + hex;
}

namespace {

// Writes text to the recording, counting it into the checksum; false when
// the write failed, and the recording stops.  A failure once the run is
// under way is said here; one at the start is the caller's to say.
bool record_write(const std::string &text, bool started = true)
{
    if (!R.out)
        return false;
    R.hash = script_hash(R.hash, text.data(), text.size());
    if (fwrite(text.data(), 1, text.size(), R.out) == text.size() && fflush(R.out) == 0 && !ferror(R.out))
        return true;
    if (started)
        fprintf(stderr, "zep: cannot write the recording %s (%s): the rest of this run is not recorded\n",
                R.path.c_str(), strerror(errno));
    fclose(R.out);
    R.out = nullptr;
    return false;
}

void record_line(uint64_t now_us, const std::string &line)
{
    if (!R.out)
        return; // a write failed: the run goes on unrecorded
    // The machine lets input in at the start of a tick: the line goes at
    // that tick.
    uint64_t t = (uint64_t)((double)now_us * PC_TICK_HZ / 1e6);
    std::string text;
    if (t > R.tick) {
        text = "wait " + std::to_string(t - R.tick) + "\n";
        R.tick = t;
    }
    record_write(text + line + "\n");
}

void record(const pc_event &e, uint64_t now_us)
{
    switch (e.kind) {
    case EV_SCAN: {
        if (e.a == 0xE0) {
            R.e0 = true;
            return;
        }
        uint16_t code = (uint16_t)((R.e0 ? SC1_E0 : 0) | (e.a & 0x7F));
        R.e0 = false;
        const pc_key *k = key_by_code(code);
        if (k && k->name)
            record_line(now_us, std::string(e.a & 0x80 ? "up " : "down ") + k->name);
        break;
    }
    case EV_MOUSE: {
        int x = e.a < 0 ? 0 : e.a >= VGA_W ? VGA_W - 1 : e.a, y = e.b < 0 ? 0 : e.b >= VGA_H ? VGA_H - 1 : e.b;
        record_line(now_us, "mouse " + std::to_string(x) + " " + std::to_string(y));
        break;
    }
    case EV_BUTTON: record_line(now_us, std::string(e.b ? "mousedown " : "mouseup ") + (e.a ? "right" : "left")); break;
    case EV_CLOSE: record_line(now_us, "close"); break;
    default: break; // typed text: the keys that made it are recorded
    }
}

void stop_recording()
{
    if (R.out)
        fclose(R.out);
    R.out = nullptr;
}

} // namespace

bool script_record(const char *path, time_t clock)
{
    char full[PATH_MAX];
    R.out = fopen(pc_path(path, 1, full, sizeof full), "w");
    if (!R.out)
        return false;
    R.path = full;
    R.hash = SCRIPT_HASH_START;
    R.tick = 0;
    // The data files as the game finds them, a player's own in the home
    // first: a changed game is another build.
    std::string paths[sizeof script_data_files / sizeof *script_data_files];
    for (size_t i = 0; i < sizeof script_data_files / sizeof *script_data_files; i++) {
        char p[PATH_MAX];
        paths[i] = pc_path(script_data_files[i], 0, p, sizeof p);
    }
    if (!record_write("# a run recorded by zep: ZEP_SCRIPT=FILE plays it back\n# build " + script_build(paths) +
                          "\nclock " + std::to_string((long long)clock) + "\n",
                      false))
        return false;
    machine_set_tap(record);
    dos_at_shutdown(stop_recording);
    return true;
}

void pc_record_name(const char *name)
{
    if (!R.out)
        return;
    std::string line = "# name ";
    for (const char *c = name; *c; c++)
        line += (uint8_t)*c < 0x20 || *c == 0x7F ? '?' : *c;
    record_write(line + "\n");
}

void pc_record_game(int extended, int32_t score, uint16_t wave)
{
    if (!R.out)
        return;
    // The recording lasts into the next tick, so that its replay gets to
    // this game's end even when no input follows.
    uint64_t t = (uint64_t)((double)machine_now_us() * PC_TICK_HZ / 1e6) + 1;
    if (t > R.tick) {
        if (!record_write("wait " + std::to_string(t - R.tick) + "\n"))
            return;
        R.tick = t;
    }
    char line[128];
    snprintf(line, sizeof line, "# game %s score %ld wave %u check %016llx\n", extended ? "extended" : "classic",
             (long)score, (unsigned)wave, (unsigned long long)R.hash);
    record_write(line);
}
