// envtable.h - the program's environment: every variable the game, its
// devices and its hosts read, with the values each takes, its default and
// what it does, in one table (envtable.cpp).  The player's settings
// (settings.h) are rows of it too.  Everything on this machine reads the
// environment through here, and pc_getenv hands the game its DOS-era
// variables from here.  Nothing outside platform/ includes this.
#pragma once
#include <string>

// The window's settings that zep.conf may hold as well; ENV_NOT_A_SETTING
// for every other variable.
enum env_setting {
    ENV_NOT_A_SETTING,
    ENV_SCALE,
    ENV_FULLSCREEN,
    ENV_ASPECT,
    ENV_VOLUME,
    ENV_PAUSE_UNFOCUSED,
    ENV_KEYS,
};

// One variable.
struct env_var {
    const char *name;
    long long lo, hi;    // a whole number's range; lo == hi: not a number
    const char *values;  // what it takes, as "NAME must be ..." says it
    const char *deflt;   // what holds while it is not set
    const char *meaning; // what it does
    const char *reader;  // the file that reads it
    env_setting setting; // a player's setting: also a line of zep.conf, and --help lists it
};

// The whole table, count rows.  The settings' code, --help and the test
// that holds the table against docs/DEVELOPING.md walk it.
const env_var *envtable_all(int *count);
// The row of name, or null.
const env_var *envtable_find(const char *name);
// The value of name as the environment has it (null: not set).  The one
// reader of the environment; a name the table lacks is a fault of the
// program, which stops.
const char *envtable_get(const char *name);
// The same, with a variable set to an empty value taken as not set.
const char *envtable_text(const char *name);
// The whole number name holds, within its row's range, or def when it is
// not set (or empty); any other value stops the program with the one
// message (envtable_refuse).
long long envtable_number(const char *name, long long def);
// "NAME must be VALUES, not 'TEXT'", control bytes in text as \xNN: the
// one form of every complaint about a value, for warnings that go on.
std::string envtable_must_be(const env_var &v, const std::string &text);
// Text from the environment or a file as a message may show it: control
// bytes (an escape sequence would reach the terminal) as \xNN.
std::string envtable_shown(const std::string &text);
// The complaint on standard error as "zep: " and envtable_must_be, then
// exit status 2, as a bad value read at start-up ends the program.
[[noreturn]] void envtable_refuse(const char *name, const char *text);
