// The player's settings: zep.conf and the environment.
#include "platform/keytable.h"
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string> fake_env;

const char *env(const char *name)
{
    auto it = fake_env.find(name);
    return it == fake_env.end() ? nullptr : it->second.c_str();
}

struct settings_case {
    const char *conf; // null: no file
    std::map<std::string, std::string> env;
    host_settings want;
    std::vector<std::string> warnings;
};

TEST(Settings, FileEnvironmentAndBadValues)
{
    const host_settings D = SETTINGS_DEFAULT;
    const settings_case cases[] = {
        // Nothing set: 960 x 720, in a window, 4:3, full volume, paused in the background.
        {nullptr, {}, {3, false, true, 100, true}, {}},
        // Every setting from the file, with blanks, comments and CR LF.
        {"# mine\r\n\r\n ZEP_SCALE = 2\r\nZEP_FULLSCREEN=1\nZEP_ASPECT=0\nZEP_VOLUME=40\nZEP_PAUSE_UNFOCUSED=0",
         {},
         {2, true, false, 40, false},
         {}},
        // The environment wins over the file; an empty variable is not set.
        {"ZEP_SCALE=2\nZEP_VOLUME=40\nZEP_PAUSE_UNFOCUSED=0\n",
         {{"ZEP_SCALE", "5"}, {"ZEP_VOLUME", ""}, {"ZEP_PAUSE_UNFOCUSED", "1"}},
         {5, false, true, 40, true},
         {}},
        {nullptr, {{"ZEP_VOLUME", "0"}, {"ZEP_SCALE", "16"}}, {16, false, true, 0, true}, {}},
        // Bad values: one line each, and the default.
        {"ZEP_SCALE=0\nZEP_VOLUME=101\n",
         {},
         D,
         {"zep.conf line 1: ZEP_SCALE must be a whole number from 1 to 16, not '0': using 3",
          "zep.conf line 2: ZEP_VOLUME must be a whole number from 0 to 100, not '101': using 100"}},
        {nullptr,
         {{"ZEP_SCALE", "2.5"},
          {"ZEP_FULLSCREEN", "yes"},
          {"ZEP_ASPECT", "-1"},
          {"ZEP_VOLUME", "99999999999"},
          {"ZEP_PAUSE_UNFOCUSED", "no"}},
         D,
         {"ZEP_SCALE must be a whole number from 1 to 16, not '2.5': using 3",
          "ZEP_FULLSCREEN must be 0 or 1, not 'yes': using 0", "ZEP_ASPECT must be 0 or 1, not '-1': using 1",
          "ZEP_VOLUME must be a whole number from 0 to 100, not '99999999999': using 100",
          "ZEP_PAUSE_UNFOCUSED must be 0 or 1, not 'no': using 1"}},
        // A bad variable does not fall back to the file: the default, as the warning says.
        {"ZEP_SCALE=2\n",
         {{"ZEP_SCALE", "big"}},
         D,
         {"ZEP_SCALE must be a whole number from 1 to 16, not 'big': using 3"}},
        // Lines that are not settings.
        {"ZEP_SCALE\nZEP_SCAEL=2\nZEP_VOLUME=\nZEP_ASPECT=0\n",
         {},
         {3, false, false, 100, true},
         {"zep.conf line 1: not NAME=VALUE: 'ZEP_SCALE'", "zep.conf line 2: no such setting: 'ZEP_SCAEL'",
          "zep.conf line 3: ZEP_VOLUME must be a whole number from 0 to 100, not '': using 100"}},
    };
    int n = 0;
    for (const settings_case &c : cases) {
        fake_env = c.env;
        std::vector<std::string> warnings;
        host_settings got = settings_parse(c.conf, env, &warnings);
        EXPECT_EQ(c.want.scale, got.scale) << "case " << n;
        EXPECT_EQ(c.want.fullscreen, got.fullscreen) << "case " << n;
        EXPECT_EQ(c.want.aspect, got.aspect) << "case " << n;
        EXPECT_EQ(c.want.volume, got.volume) << "case " << n;
        EXPECT_EQ(c.want.pause_unfocused, got.pause_unfocused) << "case " << n;
        EXPECT_EQ(c.warnings, warnings) << "case " << n;
        n++;
    }
}

// ZEP_KEYS maps host keys to the machine's by the key table's names; a
// fault anywhere in it maps nothing and says why in one line.
TEST(Settings, KeysMapHostKeysByTheirNames)
{
    const char *const lead = "ZEP_KEYS must be pairs HOSTKEY:KEY of key names, separated by commas "
                             "(w:up,a:left,s:down,d:right), not '";
    const struct {
        const char *conf;
        const char *env;
        std::map<std::string, std::string> want; // host key -> the machine's, by name
        std::string warning;                     // after the lead, or empty
    } cases[] = {
        {nullptr, nullptr, {}, ""},
        {nullptr, "w:up,a:left,s:down,d:right", {{"w", "up"}, {"a", "left"}, {"s", "down"}, {"d", "right"}}, ""},
        // Any case, blanks around the names, a swap, a grey key as the host's.
        {"ZEP_KEYS = Z:Y, y : z ,kpenter:space\n", nullptr, {{"z", "y"}, {"y", "z"}, {"kpenter", "space"}}, ""},
        // The environment's list replaces the file's whole.
        {"ZEP_KEYS=w:up\n", "i:up", {{"i", "up"}}, ""},
        {nullptr, "w:up,q:upp", {}, "w:up,q:upp' (no key is called 'upp'): no key is mapped"},
        {nullptr, "w:up,w:down", {}, "w:up,w:down' ('w' is mapped twice): no key is mapped"},
        {nullptr, "w-up", {}, "w-up' ('w-up' is not HOSTKEY:KEY): no key is mapped"},
        {"\nZEP_KEYS=wasd\n", nullptr, {}, "wasd' ('wasd' is not HOSTKEY:KEY): no key is mapped"},
    };
    for (const auto &c : cases) {
        fake_env.clear();
        if (c.env)
            fake_env["ZEP_KEYS"] = c.env;
        std::vector<std::string> warnings;
        host_settings got = settings_parse(c.conf, env, &warnings);
        std::string what = std::string(c.conf ? c.conf : "") + " / " + (c.env ? c.env : "");
        std::vector<std::string> want_warnings;
        if (!c.warning.empty())
            want_warnings.push_back((c.conf ? "zep.conf line 2: " : "") + std::string(lead) + c.warning);
        EXPECT_EQ(want_warnings, warnings) << what;
        for (const char *name : {"w", "a", "s", "d", "z", "y", "i", "q", "kpenter", "up", "esc", "f12"}) {
            const pc_key *host = key_by_name(name);
            auto it = c.want.find(name);
            const pc_key *want = it == c.want.end() ? host : key_by_name(it->second.c_str());
            EXPECT_EQ(want, settings_key(got, host)) << what << ": " << name;
        }
    }
    EXPECT_EQ(nullptr, settings_key(SETTINGS_DEFAULT, nullptr));
}

} // namespace
