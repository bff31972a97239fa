// settings.cpp - ZEP_SCALE, ZEP_FULLSCREEN, ZEP_ASPECT, ZEP_VOLUME and
// ZEP_PAUSE_UNFOCUSED and ZEP_KEYS from "zep.conf" in the home and from the
// environment.  Their names, values and meanings are rows of the
// environment's table (envtable.cpp).
#include "platform/settings.h"
#include "platform/envtable.h"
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

// Setting i's row of the environment's table (each has one: the table's
// unit test holds it so).
const env_var &def(int i)
{
    int n;
    const env_var *all = envtable_all(&n);
    int k = 0;
    while (k < n - 1 && all[k].setting != i)
        k++;
    return all[k];
}

int default_of(int i)
{
    switch (i) {
    case ENV_SCALE: return SETTINGS_DEFAULT.scale;
    case ENV_FULLSCREEN: return SETTINGS_DEFAULT.fullscreen;
    case ENV_ASPECT: return SETTINGS_DEFAULT.aspect;
    case ENV_VOLUME: return SETTINGS_DEFAULT.volume;
    case ENV_PAUSE_UNFOCUSED: return SETTINGS_DEFAULT.pause_unfocused;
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

// The value of setting i from text, or its default with a warning that
// starts with where (the file's line, or nothing for the environment).
int value_of(int i, const std::string &text, const std::string &where, std::vector<std::string> *warnings)
{
    const env_var &d = def(i);
    bool digits = !text.empty() && text.size() <= 9;
    for (char c : text)
        digits = digits && isdigit((unsigned char)c);
    long v = digits ? strtol(text.c_str(), nullptr, 10) : -1;
    if (digits && v >= d.lo && v <= d.hi)
        return (int)v;
    warnings->push_back(where + envtable_must_be(d, text) + ": using " + std::to_string(default_of(i)));
    return default_of(i);
}

int find_def(const std::string &name)
{
    const env_var *v = envtable_find(name.c_str());
    return v && v->setting != ENV_NOT_A_SETTING ? v->setting : -1;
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
    if (i != ENV_KEYS)
        v[i] = value_of(i, text, where, warnings);
    else if (!parse_keys(text, keys, &why))
        warnings->push_back(where + envtable_must_be(def(i), text) + " (" + why + "): no key is mapped");
}

} // namespace

host_settings settings_parse(const char *conf_text, const char *(*env)(const char *name),
                             std::vector<std::string> *warnings)
{
    int v[ENV_KEYS + 1];
    for (int i = ENV_SCALE; i <= ENV_KEYS; i++)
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
            warnings->push_back(where + "not NAME=VALUE: '" + envtable_shown(line) + "'");
        else if (i < 0)
            warnings->push_back(where + "no such setting: '" + envtable_shown(trim(line.substr(0, eq))) + "'");
        else
            take(i, trim(line.substr(eq + 1)), where, v, s.keys, warnings);
    }
    // Then the environment, which wins.
    for (int i = ENV_SCALE; i <= ENV_KEYS; i++)
        if (const char *e = env ? env(def(i).name) : nullptr; e && *e)
            take(i, trim(e), "", v, s.keys, warnings);
    s.scale = v[ENV_SCALE];
    s.fullscreen = v[ENV_FULLSCREEN] != 0;
    s.aspect = v[ENV_ASPECT] != 0;
    s.volume = v[ENV_VOLUME];
    s.pause_unfocused = v[ENV_PAUSE_UNFOCUSED] != 0;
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
    for (int i = ENV_SCALE; i <= ENV_KEYS; i++) {
        const env_var &d = def(i);
        fprintf(to, "  %s: %s (default %s)\n", d.name, d.values, d.deflt);
        fprintf(to, "      %s\n", d.meaning);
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
    host_settings s = settings_parse(have_file ? text.c_str() : nullptr, envtable_get, &warnings);
    for (const std::string &w : warnings)
        fprintf(stderr, "zep: %s\n", w.c_str());
    return s;
}
