// settings.cpp - ZEP_SCALE, ZEP_FULLSCREEN, ZEP_ASPECT, ZEP_VOLUME and
// ZEP_PAUSE_UNFOCUSED and ZEP_KEYS from "zep.conf" in the home and from the
// environment.
#include "platform/settings.h"
#include "platform/keytable.h"
#include "platform/pc.h"

#include <algorithm>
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
    int lo, hi;       // a number's range (ZEP_KEYS is not a number)
    const char *what; // the values it takes, for a warning and --help
    const char *help; // what it does, for --help
};
enum { S_SCALE, S_FULLSCREEN, S_ASPECT, S_VOLUME, S_PAUSE_UNFOCUSED, S_KEYS, S_COUNT };
static_assert(SETTINGS_SCALE_MAX == 16, "the warning below names the range");
const setting_def defs[S_COUNT] = {
    {"ZEP_SCALE", 1, SETTINGS_SCALE_MAX, "a whole number from 1 to 16",
     "the window's size in multiples of 320 x 240 (of 320 x 200 with ZEP_ASPECT=0)"},
    {"ZEP_FULLSCREEN", 0, 1, "0 or 1", "1 starts full screen"},
    {"ZEP_ASPECT", 0, 1, "0 or 1", "1 shows the screen at 4:3 as a VGA monitor did, 0 with square pixels"},
    {"ZEP_VOLUME", 0, 100, "a whole number from 0 to 100", "the sound's volume, 0 silent"},
    {"ZEP_PAUSE_UNFOCUSED", 0, 1, "0 or 1", "1 stops the game while its window is in the background"},
    {"ZEP_KEYS", 0, 0, "pairs HOSTKEY:KEY of key names, separated by commas (w:up,a:left,s:down,d:right)",
     "keys of your choice: the key pressed, and the key the game gets for it"},
};

int default_of(int i)
{
    switch (i) {
    case S_SCALE: return SETTINGS_DEFAULT.scale;
    case S_FULLSCREEN: return SETTINGS_DEFAULT.fullscreen;
    case S_ASPECT: return SETTINGS_DEFAULT.aspect;
    case S_VOLUME: return SETTINGS_DEFAULT.volume;
    case S_PAUSE_UNFOCUSED: return SETTINGS_DEFAULT.pause_unfocused;
    default: return 0; // not a number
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

int key_slot(uint16_t code)
{
    return (code & 0x7F) | (code & SC1_E0 ? 0x80 : 0);
}

// ZEP_KEYS: "HOSTKEY:KEY,..." by the key table's names (any case) into
// keys; on a fault, why, and no key mapped.
bool parse_keys(const std::string &text, uint16_t *keys, std::string *why)
{
    std::fill(keys, keys + SETTINGS_KEY_SLOTS, 0);
    std::string lower;
    for (char c : text)
        lower += (char)tolower((unsigned char)c);
    for (size_t at = 0; at < lower.size();) {
        size_t comma = lower.find(',', at);
        if (comma == std::string::npos)
            comma = lower.size();
        std::string pair = trim(lower.substr(at, comma - at));
        at = comma + 1;
        size_t colon = pair.find(':');
        if (colon == std::string::npos) {
            *why = "'" + pair + "' is not HOSTKEY:KEY";
            break;
        }
        std::string from = trim(pair.substr(0, colon)), to = trim(pair.substr(colon + 1));
        const pc_key *f = key_by_name(from.c_str()), *t = key_by_name(to.c_str());
        if (!f || !t) {
            *why = "no key is called '" + (f ? to : from) + "'";
            break;
        }
        if (keys[key_slot(f->code)]) {
            *why = "'" + from + "' is mapped twice";
            break;
        }
        keys[key_slot(f->code)] = t->code;
    }
    if (why->empty())
        return true;
    std::fill(keys, keys + SETTINGS_KEY_SLOTS, 0);
    return false;
}

// Setting i from text; where starts a warning (the file's line, or nothing
// for the environment).
void take(int i, const std::string &text, const std::string &where, int *v, uint16_t *keys,
          std::vector<std::string> *warnings)
{
    std::string why;
    if (i != S_KEYS)
        v[i] = value_of(i, text, where, warnings);
    else if (!parse_keys(text, keys, &why))
        warnings->push_back(where + defs[i].name + " must be " + defs[i].what + ", not '" + shown(text) + "' (" + why +
                            "): no key is mapped");
}

} // namespace

host_settings settings_parse(const char *conf_text, const char *(*env)(const char *name),
                             std::vector<std::string> *warnings)
{
    int v[S_COUNT];
    for (int i = 0; i < S_COUNT; i++)
        v[i] = default_of(i);
    host_settings s = SETTINGS_DEFAULT;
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
            take(i, trim(line.substr(eq + 1)), where, v, s.keys, warnings);
    }
    // Then the environment, which wins.
    for (int i = 0; i < S_COUNT; i++)
        if (const char *e = env ? env(defs[i].name) : nullptr; e && *e)
            take(i, trim(e), "", v, s.keys, warnings);
    s.scale = v[S_SCALE];
    s.fullscreen = v[S_FULLSCREEN] != 0;
    s.aspect = v[S_ASPECT] != 0;
    s.volume = v[S_VOLUME];
    s.pause_unfocused = v[S_PAUSE_UNFOCUSED] != 0;
    return s;
}

const pc_key *settings_key(const host_settings &s, const pc_key *k)
{
    uint16_t to = k ? s.keys[key_slot(k->code)] : 0;
    const pc_key *t = to ? key_by_code(to) : nullptr;
    return t ? t : k;
}

void settings_usage(FILE *to)
{
    for (int i = 0; i < S_COUNT; i++) {
        const setting_def &d = defs[i];
        if (d.lo < d.hi)
            fprintf(to, "  %s: %s (default %d)\n", d.name, d.what, default_of(i));
        else
            fprintf(to, "  %s: %s (default none)\n", d.name, d.what);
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
