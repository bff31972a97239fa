// settings.h - the player's settings for the window, the sound and the
// keys: ZEP_SCALE, ZEP_FULLSCREEN, ZEP_ASPECT, ZEP_VOLUME,
// ZEP_PAUSE_UNFOCUSED and ZEP_KEYS, from the environment or from lines
// NAME=VALUE in "zep.conf" in the home (the environment wins), so that a
// player who starts the game from a menu can keep them too.  Nothing
// outside platform/ includes this.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct pc_key;

constexpr int SETTINGS_KEY_SLOTS = 256; // a slot for every set-1 code, the grey keys' (E0) in the upper half

struct host_settings {
    int scale;            // window size in multiples of 320 x 240 (320 x 200 with square pixels)
    bool fullscreen;      // start full screen
    bool aspect;          // show the screen at 4:3 as a VGA monitor did; false: square pixels
    int volume;           // sound volume, 0 (silent) to 100 (full)
    bool pause_unfocused; // the game stands still while its window is in the background or minimised
    // ZEP_KEYS: the set-1 code the machine gets for each host key, 0 for
    // the key's own
    uint16_t keys[SETTINGS_KEY_SLOTS] = {};
};

constexpr host_settings SETTINGS_DEFAULT = {3, false, true, 100, true};
constexpr int SETTINGS_SCALE_MAX = 16;

// The settings from the text of zep.conf (null: no file) and the
// environment as env gives it (a variable set to an empty value counts as
// not set).  Each bad line or value adds one line to warnings (without
// "zep: " and line end) and leaves that setting at its default.  The
// window's open calls it through settings_load; tests call it directly.
host_settings settings_parse(const char *conf_text, const char *(*env)(const char *name),
                             std::vector<std::string> *warnings);
// Every setting with its values, its default and what it does, two
// indented lines each, for the game's --help.
void settings_usage(FILE *to);
// The settings of this run: "zep.conf" in the game's home and the process
// environment, each warning a line on standard error.  Called once when
// the window opens.
host_settings settings_load();
// The key of the virtual keyboard that the host's key k reaches the
// machine as: the one ZEP_KEYS names for it, or k itself.  The window and
// the page call it for every key, before the machine sees it.
const pc_key *settings_key(const host_settings &s, const pc_key *k);
