// The one table of keys as the hosts read it: the browser's key names and
// typed text.
#include "platform/keytable.h"

#include <gtest/gtest.h>
#include <string>

TEST(Keytable, BrowserNamesFindTheirKeys)
{
    const struct {
        const char *web;
        uint16_t code;
    } cases[] = {{"ArrowUp", 0xE048},      {"ArrowLeft", 0xE04B},  {"Enter", 0x1C}, {"NumpadEnter", 0xE01C},
                 {"KeyA", 0x1E},           {"Digit0", 0x0B},       {"F10", 0x44},   {"Escape", 0x01},
                 {"ControlRight", 0xE01D}, {"IntlBackslash", 0x56}};
    for (const auto &c : cases) {
        const pc_key *k = key_by_web(c.web);
        ASSERT_NE(nullptr, k) << c.web;
        EXPECT_EQ(c.code, k->code) << c.web;
    }
    EXPECT_EQ(nullptr, key_by_web("MediaPlayPause"));
    EXPECT_EQ(nullptr, key_by_web(""));
    // Every key has a browser name of its own.
    for (uint16_t code = 0; code < 0xE060; code++)
        if (const pc_key *k = key_by_code(code)) {
            ASSERT_NE(nullptr, k->web);
            EXPECT_EQ(k, key_by_web(k->web)) << k->web;
        }
}

TEST(Keytable, TypedTextBecomesCodePage437)
{
    const struct {
        const char *utf8;
        std::string cp437;
    } cases[] = {
        {"Kermit", "Kermit"},
        {"\xC3\xA9t\xC3\xA9", "\x82t\x82"}, // é
        {"Stra\xC3\x9F"
         "e",
         "Stra\xE1"
         "e"}, // ß
        {"\xE2\x82\xAC"
         "5",
         "5"}, // the euro sign has no place
        {"a\x01"
         "b\x7F",
         "ab"},       // control characters are not text
        {"\xC3", ""}, // a sequence cut short
    };
    for (const auto &c : cases) {
        uint8_t out[16];
        int n = key_text_cp437(c.utf8, out, (int)sizeof out);
        EXPECT_EQ(c.cp437, std::string((const char *)out, (size_t)n)) << c.utf8;
    }
    uint8_t two[2];
    EXPECT_EQ(2, key_text_cp437("abc", two, 2)); // never past the buffer
}
