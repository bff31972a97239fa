// recording.cpp - what a recording may hold, checked before any of it
// runs: the lines ZEP_RECORD writes and nothing else, so that a replay
// reads input and writes no file a sender names (no dump or shot).
#include "hall/hall.h"

#include "platform/keytable.h"
#include "platform/script.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// rec_check rejects any text whose first line is not exactly this, even with trailing spaces.
constexpr char FIRST_LINE[] = "# a run recorded by zep: ZEP_SCRIPT=FILE plays it back";
constexpr size_t MAX_LINE = 4096; // as the game's script reader takes

// A whole number of at most max, all digits.
bool number(const std::string &s, uint64_t max, uint64_t *v)
{
    // At most 19 digits keeps strtoull below 2^64, so a long value cannot wrap before the max
    // test; empty text, signs and spaces all fail.
    if (s.empty() || s.size() > 19 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *v = strtoull(s.c_str(), nullptr, 10);
    return *v <= max;
}

// "# game MODE score S wave W check C": the game, and C as *check.
bool game_line(const std::string &l, hall_game *g, uint64_t *check)
{
    char mode[16];
    long long score;
    unsigned wave;
    char hex[17];
    int end = 0;
    // All four fields must be filled and %n must reach the line's end, so trailing text fails; the
    // check must be exactly 16 lower-case hex digits; score and wave are range-tested before the
    // casts.
    if (sscanf(l.c_str(), "# game %15s score %lld wave %u check %16[0-9a-f]%n", mode, &score, &wave, hex, &end) != 4 ||
        (size_t)end != l.size() || strlen(hex) != 16 || score < INT32_MIN || score > INT32_MAX || wave > UINT16_MAX)
        return false;
    // Only these two exact words are modes: "Classic" fails.
    if (strcmp(mode, "classic") != 0 && strcmp(mode, "extended") != 0)
        return false;
    *g = {strcmp(mode, "extended") == 0, (int32_t)score, (uint16_t)wave};
    *check = strtoull(hex, nullptr, 16);
    return true;
}

// Whether l is one of the recorder's input lines (after the first three),
// the ticks of a wait added to *ticks.
bool input_line(const std::string &l, uint64_t *ticks)
{
    // Splits at the first space: "mouse 10 20" gives cmd "mouse" and arg "10 20"; a line with no
    // space gets an empty arg.
    size_t sp = l.find(' ');
    std::string cmd = l.substr(0, sp), arg = sp == std::string::npos ? "" : l.substr(sp + 1);
    uint64_t v;
    // Each wait may be at most 100000000 ticks; the sum lets rec_check compare the whole recording
    // with max_ticks.
    if (cmd == "wait" && number(arg, 100000000, &v)) {
        *ticks += v;
        return true;
    }
    if (cmd == "down" || cmd == "up") {
        const pc_key *k = key_by_name(arg.c_str());
        // The argument must equal the table's own name for the key, so any other spelling
        // key_by_name might accept still fails.
        return k && k->name && arg == k->name;
    }
    if (cmd == "mousedown" || cmd == "mouseup")
        return arg == "left" || arg == "right";
    if (cmd == "mouse") {
        size_t s2 = arg.find(' ');
        uint64_t x, y;
        // Two numbers separated by one space, within 0..319 and 0..199: "mouse 320 0" fails.
        return s2 != std::string::npos && number(arg.substr(0, s2), 319, &x) && number(arg.substr(s2 + 1), 199, &y);
    }
    return l == "close";
}

} // namespace

bool rec_check(const std::string &text, uint64_t max_ticks, hall_recording *out, std::string *why)
{
    *out = {};
    // The final newline means find('\n') below always finds one, so nl is never npos inside the
    // loop.
    if (text.empty() || text.back() != '\n') {
        *why = "not a recording: it does not end with a whole line";
        return false;
    }
    uint64_t hash = SCRIPT_HASH_START;
    int n = 0;
    for (size_t at = 0; at < text.size(); n++) {
        size_t nl = text.find('\n', at);
        std::string l = text.substr(at, nl - at);
        std::string where = "line " + std::to_string(n + 1) + ": ";
        if (n == 0 && l != FIRST_LINE) {
            *why = "not a recording of zep: the first line is not the recorder's";
            return false;
        }
        if (l.size() > MAX_LINE || l.find('\0') != std::string::npos || l.find('\r') != std::string::npos) {
            *why = where + "not a line a recording holds";
            return false;
        }
        uint64_t clock;
        if (n == 1) {
            if (l.compare(0, 8, "# build ") != 0) {
                *why = "the recording does not name the build that made it (made before recordings did?)";
                return false;
            }
            out->build = l.substr(8);
        } else if (n == 2 &&
                   (l.compare(0, 6, "clock ") != 0 || !number(l.substr(6), (uint64_t)INT32_MAX * 2, &clock))) {
            *why = where + "the recording's clock is missing";
            return false;
        } else if (n > 2 && l.compare(0, 7, "# game ") == 0) {
            hall_game g;
            uint64_t check;
            if (!game_line(l, &g, &check)) {
                *why = where + "not a game line of a recording";
                return false;
            }
            // The hash covers every byte before this line, newlines included, so an edit anywhere
            // above breaks the match.
            if (check != hash) {
                *why =
                    where + "the recording was changed after play: the game line does not match what comes before it";
                return false;
            }
            out->games.push_back(g);
            out->checks.push_back(check);
        } else if (n > 2 && l.compare(0, 7, "# name ") == 0) {
            // the name entered for the last game: the sender names the player
        } else if (n > 2 && !input_line(l, &out->ticks)) {
            *why = where + "not a line a recording holds";
            return false;
        }
        // Tested after each line, so an over-long recording fails at the first wait that passes
        // the limit.
        if (out->ticks > max_ticks) {
            *why = "the recording plays longer than this hall replays (" + std::to_string(max_ticks) + " ticks)";
            return false;
        }
        // The line is hashed only after its checks, so a game line's own bytes count toward later
        // game lines only.
        hash = script_hash(hash, text.data() + at, nl + 1 - at);
        at = nl + 1;
    }
    // Fewer than three lines means the build or the clock never came.
    if (n < 3) {
        *why = "not a recording: it ends before its clock";
        return false;
    }
    if (out->games.empty()) {
        *why = "the recording ends no game";
        return false;
    }
    return true;
}

// Takes every line game_line accepts, with no hash, order or line-position checks; a last line
// without a newline still counts.
std::vector<hall_game> rec_games(const std::string &text)
{
    std::vector<hall_game> games;
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            nl = text.size();
        hall_game g;
        uint64_t check;
        if (game_line(text.substr(at, nl - at), &g, &check))
            games.push_back(g);
        // After a last line without a newline, at moves past the end and the loop stops.
        at = nl + 1;
    }
    return games;
}
