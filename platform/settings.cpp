// settings.cpp - ZEP_SCALE, ZEP_FULLSCREEN, ZEP_ASPECT, ZEP_VOLUME and
// ZEP_PAUSE_UNFOCUSED from "zep.conf" in the home and from the environment.
#include "platform/settings.h"
#include "platform/pc.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t CONF_MAX = 1 << 20; // a settings file is a few lines; a megabyte is not one

// One setting: its name, its range and where it goes.
struct setting_def {
    const char *name;
    int lo, hi;
    const char *what; // the values it takes, for a warning and --help
    const char *help; // what it does, for --help
};
enum { S_SCALE, S_FULLSCREEN, S_ASPECT, S_VOLUME, S_PAUSE_UNFOCUSED, S_COUNT };
static_assert(SETTINGS_SCALE_MAX == 16, "the warning below names the range");
const setting_def defs[S_COUNT] = {
    {"ZEP_SCALE", 1, SETTINGS_SCALE_MAX, "a whole number from 1 to 16",
     "the window's size in multiples of 320 x 240 (of 320 x 200 with ZEP_ASPECT=0)"},
    {"ZEP_FULLSCREEN", 0, 1, "0 or 1", "1 starts full screen"},
    {"ZEP_ASPECT", 0, 1, "0 or 1", "1 shows the screen at 4:3 as a VGA monitor did, 0 with square pixels"},
    {"ZEP_VOLUME", 0, 100, "a whole number from 0 to 100", "the sound's volume, 0 silent"},
    {"ZEP_PAUSE_UNFOCUSED", 0, 1, "0 or 1", "1 stops the game while its window is in the background"},
};

int default_of(int i)
{
    switch (i) {
    case S_SCALE: return SETTINGS_DEFAULT.scale;
    case S_FULLSCREEN: return SETTINGS_DEFAULT.fullscreen;
    case S_ASPECT: return SETTINGS_DEFAULT.aspect;
    case S_PAUSE_UNFOCUSED: return SETTINGS_DEFAULT.pause_unfocused;
    default: return SETTINGS_DEFAULT.volume;
    }
}

std::string trim(const std::string &s)
{
    size_t a = 0, b = s.size();
    while (a < b && isspace((unsigned char)s[a]))
        a++;
    while (b > a && isspace((unsigned char)s[b - 1]))
        b--;
    return s.substr(a, b - a);
}

// Text from the file or the environment as a warning may show it: control
// bytes (an escape sequence would reach the terminal) as \xNN.
std::string shown(const std::string &s)
{
    std::string out;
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

// The value of setting i from text, or its default with a warning that
// starts with where (the file's line, or nothing for the environment).
int value_of(int i, const std::string &text, const std::string &where, std::vector<std::string> *warnings)
{
    const setting_def &d = defs[i];
    bool digits = !text.empty() && text.size() <= 9;
    for (char c : text)
        digits = digits && isdigit((unsigned char)c);
    long v = digits ? strtol(text.c_str(), nullptr, 10) : -1;
    if (digits && v >= d.lo && v <= d.hi)
        return (int)v;
    warnings->push_back(where + d.name + " must be " + d.what + ", not '" + shown(text) + "': using " +
                        std::to_string(default_of(i)));
    return default_of(i);
}

int find_def(const std::string &name)
{
    for (int i = 0; i < S_COUNT; i++)
        if (name == defs[i].name)
            return i;
    return -1;
}

} // namespace

host_settings settings_parse(const char *conf_text, const char *(*env)(const char *name),
                             std::vector<std::string> *warnings)
{
    int v[S_COUNT];
    for (int i = 0; i < S_COUNT; i++)
        v[i] = default_of(i);
    // The file first, line by line; blank lines and # comments are skipped.
    int line_no = 0;
    for (const char *p = conf_text; p && *p;) {
        const char *end = strchr(p, '\n');
        std::string line = trim(end ? std::string(p, end) : std::string(p));
        p = end ? end + 1 : p + strlen(p);
        line_no++;
        if (line.empty() || line[0] == '#')
            continue;
        std::string where = "zep.conf line " + std::to_string(line_no) + ": ";
        size_t eq = line.find('=');
        int i = eq == std::string::npos ? -1 : find_def(trim(line.substr(0, eq)));
        if (eq == std::string::npos)
            warnings->push_back(where + "not NAME=VALUE: '" + shown(line) + "'");
        else if (i < 0)
            warnings->push_back(where + "no such setting: '" + shown(trim(line.substr(0, eq))) + "'");
        else
            v[i] = value_of(i, trim(line.substr(eq + 1)), where, warnings);
    }
    // Then the environment, which wins.
    for (int i = 0; i < S_COUNT; i++)
        if (const char *e = env ? env(defs[i].name) : nullptr; e && *e)
            v[i] = value_of(i, trim(e), "", warnings);
    return {v[S_SCALE], v[S_FULLSCREEN] != 0, v[S_ASPECT] != 0, v[S_VOLUME], v[S_PAUSE_UNFOCUSED] != 0};
}

void settings_usage(FILE *to)
{
    for (const setting_def &d : defs) {
        fprintf(to, "  %s: %s (default %d)\n", d.name, d.what, default_of((int)(&d - defs)));
        if (d.help)
            fprintf(to, "      %s\n", d.help);
    }
}

host_settings settings_load()
{
    std::string text(CONF_MAX + 1, '\0');
    char path[PATH_MAX];
    snprintf(path, sizeof path, "%s/zep.conf", pc_home());
    size_t len;
    int err = pc_read_file(path, (uint8_t *)text.data(), text.size(), &len);
    text.resize(len);
    bool have_file = err == 0 && len <= CONF_MAX;
    if (err == 0 && !have_file)
        fprintf(stderr, "zep: %s is larger than 1 MiB, not a settings file: not read\n", path);
    else if (err != 0 && err != ENOENT)
        fprintf(stderr, "zep: cannot read %s (%s): not read\n", path, pc_strerror(err));
    std::vector<std::string> warnings;
    host_settings s = settings_parse(
        have_file ? text.c_str() : nullptr, [](const char *n) -> const char * { return getenv(n); }, &warnings);
    for (const std::string &w : warnings)
        fprintf(stderr, "zep: %s\n", w.c_str());
    return s;
}
