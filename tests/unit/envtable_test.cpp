// The environment's table: the same variables as docs/DEVELOPING.md lists,
// settings whose defaults are the ones the window starts with, and one
// message for a bad value.
#include "platform/envtable.h"
#include "platform/settings.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// The rows of the table under "## The program's environment": each name in
// backticks in a row's first cell, with the last cell (the reader).
std::map<std::string, std::string> docs_rows()
{
    std::ifstream in(std::string(ZEP_SOURCE_DIR) + "/docs/DEVELOPING.md");
    std::map<std::string, std::string> rows;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0)
            inside = line == "## The program's environment";
        if (!inside || line.rfind("| `", 0) != 0)
            continue;
        size_t first_end = line.find(" |", 1);
        std::string first = line.substr(1, first_end - 1);
        size_t last_bar = line.rfind(" |");
        std::string reader = line.substr(line.rfind("| ", last_bar - 1) + 2);
        reader = reader.substr(0, reader.find(" |"));
        for (size_t at = first.find('`'); at != std::string::npos; at = first.find('`', at)) {
            size_t end = first.find('`', at + 1);
            rows[first.substr(at + 1, end - at - 1)] = reader;
            at = end + 1;
        }
    }
    return rows;
}

std::string base_name(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TEST(EnvTable, MatchesTheDocs)
{
    std::map<std::string, std::string> docs = docs_rows();
    ASSERT_FALSE(docs.empty()) << "no table under \"## The program's environment\" in docs/DEVELOPING.md";
    int n;
    const env_var *all = envtable_all(&n);
    for (int i = 0; i < n; i++) {
        auto it = docs.find(all[i].name);
        if (it == docs.end()) {
            ADD_FAILURE() << all[i].name << " is in platform/envtable.cpp but not in docs/DEVELOPING.md";
            continue;
        }
        // The docs name the file; the code its path.
        EXPECT_EQ(base_name(all[i].reader), base_name(it->second)) << all[i].name;
        docs.erase(it);
    }
    for (const auto &d : docs)
        ADD_FAILURE() << d.first << " is in docs/DEVELOPING.md but not in platform/envtable.cpp";
}

TEST(EnvTable, SettingsRowsAreTheWindowsDefaults)
{
    int n, settings = 0;
    const env_var *all = envtable_all(&n);
    std::vector<std::string> none;
    host_settings d = settings_parse(nullptr, nullptr, &none);
    for (int i = 0; i < n; i++) {
        const env_var &v = all[i];
        int want = -1;
        switch (v.setting) {
        case ENV_NOT_A_SETTING: continue;
        case ENV_SCALE: want = d.scale; break;
        case ENV_FULLSCREEN: want = d.fullscreen; break;
        case ENV_ASPECT: want = d.aspect; break;
        case ENV_VOLUME: want = d.volume; break;
        case ENV_PAUSE_UNFOCUSED: want = d.pause_unfocused; break;
        case ENV_KEYS: want = -1; break;
        }
        settings++;
        EXPECT_EQ(want < 0 ? std::string("none") : std::to_string(want), v.deflt) << v.name;
    }
    EXPECT_EQ(ENV_KEYS, settings) << "each setting has one row";
    EXPECT_EQ(SETTINGS_SCALE_MAX, envtable_find("ZEP_SCALE")->hi);
}

// A whole number in the row's range, the default when unset or empty; any
// other value ends the program with the one line.
TEST(EnvTable, NumbersAndTheOneComplaint)
{
    const struct {
        const char *value; // null: unset
        long long want;    // -2: refused
    } cases[] = {{nullptr, 7}, {"", 7},    {"0", 0},    {"2048", 2048},
                 {"2049", -2}, {"-1", -2}, {"12x", -2}, {"99999999999999999999", -2}};
    for (const auto &c : cases) {
        if (c.value)
            setenv("ZEP_EMS_PAGES", c.value, 1);
        else
            unsetenv("ZEP_EMS_PAGES");
        if (c.want == -2)
            EXPECT_EXIT(envtable_number("ZEP_EMS_PAGES", 7), testing::ExitedWithCode(2),
                        std::string("^zep: ZEP_EMS_PAGES must be a number of pages from 0 to 2048, not '") + c.value +
                            "'\n$")
                << c.value;
        else
            EXPECT_EQ(c.want, envtable_number("ZEP_EMS_PAGES", 7)) << (c.value ? c.value : "unset");
    }
    unsetenv("ZEP_EMS_PAGES");
    EXPECT_EQ("ZEP_VIDEO must be 'sdl' or 'headless', not 'x\\x1B[2J'",
              envtable_must_be(*envtable_find("ZEP_VIDEO"), "x\x1B[2J"));
    EXPECT_DEATH(envtable_get("ZEP_NO_SUCH_THING"), "ZEP_NO_SUCH_THING is read but not in the environment's table");
}

} // namespace
