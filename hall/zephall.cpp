// zephall.cpp - the world hall of fame's server: takes recordings, has the
// game replay them (replay.cpp) and ranks each finished game at the score
// its replay reached, never at one the sender claims.
//
//   POST /api/runs?name=NAME[&claim=SCORE]   the recording as the body
//   GET  /api/scores?mode=classic|extended&limit=N
//   GET  /api/runs/ID/recording              a ranked run's recording
//   GET  /                                   the hall's page
//   GET  /play/...                           the page build (--site)
#include "hall/hall.h"

#include "platform/script.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Printed for --help and after each bad argument.
const char USAGE[] = "usage: zephall [--db FILE|postgresql://...] [--listen ADDRESS] [--port N] [--site DIR]\n"
                     "               [--max-bytes N] [--max-ticks N] [--rate N] [--jobs N]\n"
                     "               [--cpu-seconds N] [--wall-ms N] [--memory-mb N]\n";

// The server's settings, from its arguments, and what every request shares.
struct hall_server {
    std::string db = "hall.sqlite"; // the database (--db)
    std::string listen = "127.0.0.1";
    int port = 8027;
    std::string site;               // the page build served under /play/, none when empty
    size_t max_bytes = 1 << 20;     // the largest recording taken
    uint64_t max_ticks = 4 * 65536; // the longest recording replayed: four hours of play
    int rate = 20;                  // submissions a minute from one address
    int jobs = 0;                   // replays at once; 0: one a processor
    replay_limits limits = {10, 20000, 512ull << 20, 16ull << 20};
    std::unique_ptr<hall_store> store;

    // Shared by take_token and replay_slot; the store does its own locking.
    std::mutex lock;                      // guards what follows
    std::condition_variable freed;        // a replay's place is free
    int running = 0;                      // replays under way
    // An address's bucket starts full at its first submission. filled keeps the time of its last
    // count, for the refill.
    std::map<std::string, double> bucket; // tokens left of each address
    std::map<std::string, double> filled; //   and when they were counted
};
// The one server state. main fills it before the server starts, so handlers read the settings
// without the lock.
hall_server HS;

// Seconds on the steady clock, which never goes back when the wall clock is set; only differences
// between two readings are used.
double now_s()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The rate limit: a bucket of HS.rate tokens an address, refilled at HS.rate
// a minute; a submission takes one.
bool take_token(const std::string &address)
{
    std::lock_guard<std::mutex> hold(HS.lock);
    // Example with rate 20: a new address starts at 20 and leaves with 19. An address at 0 that
    // comes back 30 s later has 0 + 30 × 20 / 60 = 10, never more than 20. A refused submission
    // still updates the time, since the refill up to now has been counted.
    double t = now_s();
    auto [it, fresh] = HS.bucket.try_emplace(address, HS.rate);
    double &tokens = it->second;
    if (!fresh)
        tokens = std::min<double>(HS.rate, tokens + (t - HS.filled[address]) * HS.rate / 60.0);
    HS.filled[address] = t;
    // Drops addresses whose stored count is within one token of full. A new bucket starts full, so
    // forgetting one gives back at most one token. The current address is kept because tokens
    // refers into its entry.
    if (HS.bucket.size() > 100000) { // forget the idle when the table grows large
        for (auto b = HS.bucket.begin(); b != HS.bucket.end();)
            if (b->first != address && b->second >= HS.rate - 1) {
                HS.filled.erase(b->first);
                b = HS.bucket.erase(b);
            } else {
                ++b;
            }
    }
    if (tokens < 1)
        return false;
    tokens -= 1;
    return true;
}

// A replay's place, as many at once as there are processors: the rest wait.
struct replay_slot {
    // The constructor blocks until fewer than HS.jobs replays run, then counts this one. The
    // destructor uncounts it and wakes one waiter, so a slot held in a scope frees itself on any
    // return.
    replay_slot()
    {
        std::unique_lock<std::mutex> hold(HS.lock);
        HS.freed.wait(hold, [] { return HS.running < HS.jobs; });
        HS.running++;
    }
    ~replay_slot()
    {
        std::lock_guard<std::mutex> hold(HS.lock);
        HS.running--;
        HS.freed.notify_one();
    }
};

// A name or any text the sender chose, made valid UTF-8 for showing: a
// byte that is not part of a valid UTF-8 character, and every control
// character, becomes \xNN.
std::string shown(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        // The length comes from the lead byte: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3 and 11110xxx
        // 4. A stray continuation byte, or a lead of 0xF8 or above, gets 0 and is escaped.
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; k++)
            ok = ((unsigned char)s[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) { // no overlong forms, surrogates or code points past U+10FFFF
            // The lead's payload is the bits below its marker; for length 2 the mask is 0x1F.
            // Example: C3 A9 decodes to 0xE9, at least 0x80, so é is kept. C0 80 decodes to 0, an
            // overlong zero, so both bytes are escaped. U+0080 to U+009F are refused like the
            // ASCII controls.
            uint32_t cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; k++)
                cp = cp << 6 | ((unsigned char)s[i + k] & 0x3F);
            ok = cp >= (len == 2   ? 0x80u
                        : len == 3 ? 0x800u
                                   : 0x10000u) &&
                 cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) && cp != 0x85 && !(cp >= 0x80 && cp < 0xA0);
        }
        // A backslash is doubled, so a literal \x typed by the sender cannot pass for an escape.
        // An escape consumes one byte and checking restarts at the next, so a broken sequence
        // takes no valid character after it with it.
        if (!ok || (len == 1 && (c < 0x20 || c == 0x7F)) || c == '\\') {
            char esc[5];
            snprintf(esc, sizeof esc, c == '\\' ? "\\\\" : "\\x%02x", c);
            out += esc;
            i++;
        } else {
            out.append(s, i, len);
            i += len;
        }
    }
    return out;
}

std::string json_text(const std::string &s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '<' || (unsigned char)c < 0x20) { // never a tag, should the JSON land in a page
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04x", (unsigned char)c);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Escapes the five characters that could close a tag or a quoted attribute, so the result fits
// both in text and inside quotes.
std::string html_text(const std::string &s)
{
    std::string out;
    for (char c : s)
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    return out;
}

const char *mode_name(bool extended)
{
    return extended ? "extended" : "classic";
}

// The UTC date of seconds since the epoch; 0 gives 1970-01-01.
std::string date_of(int64_t t)
{
    time_t tt = (time_t)t;
    struct tm tm;
    gmtime_r(&tt, &tm);
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

void answer(httplib::Response &res, int status, const std::string &json)
{
    res.status = status;
    // Any origin may read the answer, so a page served elsewhere can call the API.
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_content(json + "\n", "application/json");
}

void refuse(httplib::Response &res, int status, const std::string &why)
{
    // The reason passes through shown because it can hold text from the sender, such as the build
    // a recording names.
    answer(res, status, "{\"ok\":false,\"error\":" + json_text(shown(why)) + "}");
}

// POST /api/runs: check, replay, rank.
void post_run(const httplib::Request &req, httplib::Response &res)
{
    // The token is taken before any check, so malformed submissions count against the rate too.
    if (!take_token(req.remote_addr))
        return refuse(res, 429,
                      "too many submissions from " + req.remote_addr + ": at most " + std::to_string(HS.rate) +
                          " a minute");
    // The name is kept as bytes. Only its length is checked here, and it is made showable when
    // read back.
    std::string name = req.get_param_value("name");
    if (name.empty() || name.size() > 64)
        return refuse(res, 400, "the name must be 1 to 64 bytes");
    long long claim = -1;
    if (req.has_param("claim")) {
        std::string c = req.get_param_value("claim");
        // A claim has at most ten digits, so it fits in long long. A missing claim stays -1 and
        // passes any replay.
        if (c.empty() || c.size() > 10 || c.find_first_not_of("0123456789") != std::string::npos)
            return refuse(res, 400, "the claim must be a score");
        claim = atoll(c.c_str());
    }
    // httplib already refuses bodies over max_bytes + 4096; this check makes the limit exact.
    if (req.body.size() > HS.max_bytes)
        return refuse(res, 413, "the recording is larger than " + std::to_string(HS.max_bytes) + " bytes");
    hall_recording rec;
    std::string why;
    if (!rec_check(req.body, HS.max_ticks, &rec, &why))
        return refuse(res, 400, why);
    // The replay reproduces only games of its own build, so another build is refused before a
    // replay is spent on it.
    if (rec.build != replay_build())
        return refuse(res, 409,
                      "the recording was made by " + rec.build + "; this hall replays " + replay_build() +
                          " (update the game, or send it to a hall of its build)");
    std::vector<hall_game> replayed;
    {
        // The slot is held only for the replay: the block ends before the store is touched,
        // freeing the place for the next waiter.
        replay_slot slot;
        if (!replay_run(req.body, HS.limits, &replayed, &why))
            return refuse(res, 422, why);
    }
    // The games the recording lists must equal, by hall_game's comparison, those the replay ends.
    // A recording edited after play is refused even when its claim is true.
    if (replayed != rec.games)
        return refuse(res, 422,
                      "the replay does not end the games the recording says it does: "
                      "it was changed after play, or played from a home with settings or scores of its own "
                      "(the hall replays from a fresh home)");
    // best starts at 0, so a recording with no finished game reaches 0 and only a claim of 0
    // passes. Example: a claim of 5000 with games of 4800 and 3100 is refused.
    int32_t best = 0;
    for (const hall_game &g : replayed)
        best = std::max(best, g.score);
    if (claim > best)
        return refuse(res, 422,
                      "claimed " + std::to_string(claim) + " points; the replay reaches " + std::to_string(best));

    hall_submission s;
    s.recording = req.body;
    char sha[17];
    // The hash is written as 16 zero-padded hex digits, the key the store uses to refuse the same
    // recording twice; checks use the same format.
    snprintf(sha, sizeof sha, "%016llx",
             (unsigned long long)script_hash(SCRIPT_HASH_START, req.body.data(), req.body.size()));
    s.sha = sha;
    s.name = name;
    s.address = req.remote_addr;
    s.build = rec.build;
    s.games = replayed;
    for (uint64_t c : rec.checks) {
        char hex[17];
        snprintf(hex, sizeof hex, "%016llx", (unsigned long long)c);
        s.checks.push_back(hex);
    }
    s.time = (int64_t)time(nullptr);
    int64_t run;
    std::vector<int> ranks;
    if (!HS.store->add(s, &run, &ranks, &why))
        return refuse(res, why.find("already") != std::string::npos ? 409 : 500, why);
    std::string json =
        "{\"ok\":true,\"run\":" + std::to_string(run) + ",\"build\":" + json_text(rec.build) + ",\"games\":[";
    // ranks holds one entry for each replayed game, in the same order. 0 marks a game already in
    // the hall, which is sent with seen true.
    for (size_t i = 0; i < replayed.size(); i++)
        json += std::string(i ? "," : "") + "{\"mode\":\"" + mode_name(replayed[i].extended) +
                "\",\"score\":" + std::to_string(replayed[i].score) + ",\"wave\":" + std::to_string(replayed[i].wave) +
                ",\"rank\":" + std::to_string(ranks[i]) + (ranks[i] ? "" : ",\"seen\":true") + "}";
    answer(res, 200, json + "]}");
}

bool mode_param(const httplib::Request &req, bool *extended)
{
    // mode defaults to classic. *extended is set before the check, so callers use it only when
    // this returns true.
    std::string m = req.has_param("mode") ? req.get_param_value("mode") : "classic";
    *extended = m == "extended";
    return m == "classic" || m == "extended";
}

void get_scores(const httplib::Request &req, httplib::Response &res)
{
    bool extended;
    if (!mode_param(req, &extended))
        return refuse(res, 400, "mode is classic or extended");
    int limit = 10;
    if (req.has_param("limit")) {
        std::string l = req.get_param_value("limit");
        // atoi runs only once the text is one to three digits, so the value cannot overflow; it
        // must then be 1 to 100.
        if (l.empty() || l.size() > 3 || l.find_first_not_of("0123456789") != std::string::npos ||
            (limit = atoi(l.c_str())) < 1 || limit > 100)
            return refuse(res, 400, "limit is 1 to 100");
    }
    std::vector<hall_entry> top;
    std::string why;
    if (!HS.store->top(extended, limit, &top, &why))
        return refuse(res, 500, why);
    std::string json = std::string("{\"mode\":\"") + mode_name(extended) + "\",\"scores\":[";
    for (size_t i = 0; i < top.size(); i++) {
        const hall_entry &e = top[i];
        json += std::string(i ? "," : "") + "{\"rank\":" + std::to_string(e.rank) +
                ",\"name\":" + json_text(shown(e.name)) + ",\"score\":" + std::to_string(e.score) +
                ",\"wave\":" + std::to_string(e.wave) + ",\"date\":\"" + date_of(e.time) +
                "\",\"time\":" + std::to_string(e.time) + ",\"build\":" + json_text(e.build) +
                ",\"run\":" + std::to_string(e.run) + ",\"recording\":\"/api/runs/" + std::to_string(e.run) +
                "/recording\"}";
    }
    answer(res, 200, json + "]}");
}

void get_recording(const httplib::Request &req, httplib::Response &res)
{
    std::string text;
    // matches[1] is the digits the route's pattern captured. More than 18 digits is answered as
    // not found; 18 digits always fit int64_t, so only values atoll can hold are looked up.
    int64_t run = atoll(req.matches[1].str().c_str());
    if (req.matches[1].str().size() > 18 || !HS.store->recording(run, &text))
        return refuse(res, 404, "no such run");
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_content(text, "text/plain; charset=utf-8");
}

// Builds the page on each request from the two top lists, up to 100 rows each. A list that fails
// shows its reason in place of its table.
void get_page(const httplib::Request &, httplib::Response &res)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width\">"
                       "<title>Zep: the world hall of fame</title><style>"
                       "body{font-family:sans-serif;background:#101810;color:#e0f0e0;margin:2em}"
                       "table{border-collapse:collapse;margin-bottom:2em}td,th{padding:.2em .8em;text-align:left}"
                       "td.n{text-align:right}a{color:#8f8}</style></head><body>"
                       "<h1>Zep: the world hall of fame</h1>"
                       "<p>Every score here was reached again by the game itself, replaying the "
                       "player's recording. Build: " +
                       html_text(replay_build()) + "</p>\n";
    if (!HS.site.empty())
        page += "<p><a id=\"play\" href=\"/play/index.html?hall=/\">Play Zep for the world hall</a>: after each "
                "game the page offers to send it here.</p>\n";
    for (bool extended : {false, true}) {
        std::vector<hall_entry> top;
        std::string why;
        page += std::string("<h2>") + (extended ? "Extended" : "Classic") + "</h2>\n";
        if (!HS.store->top(extended, 100, &top, &why)) {
            page += "<p>" + html_text(why) + "</p>\n";
            continue;
        }
        page += std::string("<table id=\"") + mode_name(extended) +
                "\"><tr><th>Rank</th><th>Name</th><th>Score</th><th>Wave</th><th>Date</th><th></th></tr>\n";
        for (const hall_entry &e : top) {
            // With a site, the play link opens the page build on the recording; without one, it
            // links to the recording itself.
            std::string rec = "/api/runs/" + std::to_string(e.run) + "/recording";
            // Names go through shown and then html_text, so sender bytes can neither break the
            // UTF-8 nor open a tag.
            page += "<tr><td class=\"n\">" + std::to_string(e.rank) + "</td><td>" + html_text(shown(e.name)) +
                    "</td><td class=\"n\">" + std::to_string(e.score) + "</td><td class=\"n\">" +
                    std::to_string(e.wave) + "</td><td>" + date_of(e.time) + "</td><td><a class=\"play\" href=\"" +
                    (HS.site.empty() ? rec : "/play/index.html?script=" + rec) + "\">play</a></td></tr>\n";
        }
        page += "</table>\n";
    }
    page += "</body></html>\n";
    res.set_content(page, "text/html; charset=utf-8");
}

// Debian's cpp-httplib listens with a backlog of 5, which a hundred
// clients connecting at once overflow (the kernel then resets some of
// them): the listening socket of port gets a full-sized one.
void widen_backlog(int port)
{
    // Finds the socket by scanning the process's own descriptors. SO_ACCEPTCONN marks listening
    // sockets, and getsockopt fails on anything that is not a socket, which skips files and the
    // directory's own descriptor.
    DIR *d = opendir("/proc/self/fd");
    if (!d)
        return;
    while (dirent *e = readdir(d)) {
        int fd = atoi(e->d_name), on = 0;
        socklen_t len = sizeof on;
        sockaddr_storage a;
        socklen_t alen = sizeof a;
        if (e->d_name[0] == '.' || getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &on, &len) != 0 || !on ||
            getsockname(fd, (sockaddr *)&a, &alen) != 0)
            continue;
        int p = a.ss_family == AF_INET    ? ntohs(((sockaddr_in *)&a)->sin_port)
                : a.ss_family == AF_INET6 ? ntohs(((sockaddr_in6 *)&a)->sin6_port)
                                          : -1;
        // On Linux, calling listen again on a socket that is already listening changes only its
        // backlog.
        if (p == port)
            listen(fd, SOMAXCONN);
    }
    closedir(d);
}

// True only when the whole text is a number from lo to hi: an empty text, 80x or an out-of-range
// value fails.
bool number_arg(const char *text, long long lo, long long hi, long long *v)
{
    char *end;
    *v = strtoll(text, &end, 10);
    return *text && !*end && *v >= lo && *v <= hi;
}

} // namespace

int main(int argc, char **argv)
{
    // A run with exactly --replay and one argument goes to replay_child before any option is read.
    if (argc == 3 && !strcmp(argv[1], "--replay"))
        replay_child(argv[2]);
    // Every option but the two that end the program takes a value.
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        long long v = 0;
        if (a == "--help" || a == "-h") {
            fputs(USAGE, stdout);
            fputs("The world hall of fame of Zep: replays each recording it is sent and ranks\n"
                  "its games at the replayed scores (README, \"The world hall of fame\").\n",
                  stdout);
            return 0;
        }
        if (a == "--version") {
            printf("zephall %s\n", ZEP_VERSION);
            return 0;
        }
        // A missing value makes ok false. Every named option then fails its test and reaches the
        // final else, which keeps ok false. A numeric option with a bad value falls through the
        // same way.
        const char *val = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = val != nullptr;
        if (a == "--db" && ok)
            HS.db = val;
        else if (a == "--listen" && ok)
            HS.listen = val;
        else if (a == "--site" && ok)
            HS.site = val;
        else if (a == "--port" && (ok = ok && number_arg(val, 0, 65535, &v)))
            HS.port = (int)v;
        else if (a == "--max-bytes" && (ok = ok && number_arg(val, 64, 1 << 30, &v)))
            HS.max_bytes = (size_t)v;
        else if (a == "--max-ticks" && (ok = ok && number_arg(val, 1, 1000000000, &v)))
            HS.max_ticks = (uint64_t)v;
        else if (a == "--rate" && (ok = ok && number_arg(val, 1, 1000000, &v)))
            HS.rate = (int)v;
        else if (a == "--jobs" && (ok = ok && number_arg(val, 1, 1024, &v)))
            HS.jobs = (int)v;
        else if (a == "--cpu-seconds" && (ok = ok && number_arg(val, 1, 3600, &v)))
            HS.limits.cpu_seconds = (int)v;
        else if (a == "--wall-ms" && (ok = ok && number_arg(val, 10, 3600000, &v)))
            HS.limits.wall_ms = (int)v;
        else if (a == "--memory-mb" && (ok = ok && number_arg(val, 16, 65536, &v)))
            HS.limits.memory_bytes = (uint64_t)v << 20;
        else
            ok = false;
        if (!ok) {
            fprintf(stderr, "zephall: bad argument '%s'%s\n%s", argv[i], val ? "" : " (a value must follow)", USAGE);
            return 2;
        }
    }
    // sysconf gives -1 on failure, which max turns into 1.
    if (HS.jobs == 0)
        HS.jobs = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    replay_setup(argv[0]);
    std::string why;
    HS.store = store_open(HS.db, &why);
    if (!HS.store) {
        fprintf(stderr, "zephall: %s: %s\n", HS.db.c_str(), why.c_str());
        return 1;
    }

    httplib::Server srv;
    // A request is read within ten seconds or refused, and no larger than
    // a recording may be (with room for the rest of the request).
    srv.set_read_timeout(10, 0);
    srv.set_write_timeout(10, 0);
    // A connection serves at most 20 requests before it is closed.
    srv.set_keep_alive_max_count(20);
    srv.set_payload_max_length(HS.max_bytes + 4096);
    // Up to 64 requests are handled at once; replay_slot limits the replays among them further.
    srv.new_task_queue = [] { return new httplib::ThreadPool(64); };
    srv.Post("/api/runs", post_run);
    srv.Get("/api/scores", get_scores);
    // The captured digits reach get_recording as matches[1].
    srv.Get(R"(/api/runs/(\d+)/recording)", get_recording);
    srv.Get("/", get_page);
    // Answers the browser's preflight for a cross-origin POST with JSON content.
    srv.Options("/api/runs", [](const httplib::Request &, httplib::Response &res) {
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_header("Access-Control-Allow-Methods", "POST, GET");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
    });
    if (!HS.site.empty() && !srv.set_mount_point("/play", HS.site)) {
        fprintf(stderr, "zephall: --site %s is not a directory\n", HS.site.c_str());
        return 2;
    }
    // Runs after a request ends in an error status. A body a handler already set, as refuse does,
    // is kept; otherwise the status gets a JSON reason, such as 413 for a body over the payload
    // limit.
    srv.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.body.empty())
            refuse(res, res.status,
                   res.status == 413   ? "the upload is larger than " + std::to_string(HS.max_bytes) + " bytes"
                   : res.status == 404 ? std::string("no such page")
                                       : "HTTP status " + std::to_string(res.status));
    });
    int port = HS.port;
    // Port 0 lets the system choose a free port, which bind_to_any_port returns, or -1 on failure.
    if (port == 0)
        port = srv.bind_to_any_port(HS.listen);
    else if (!srv.bind_to_port(HS.listen, port))
        port = -1;
    if (port < 0) {
        fprintf(stderr, "zephall: cannot listen on %s:%d\n", HS.listen.c_str(), HS.port);
        return 1;
    }
    // The backlog is widened after binding, once the listening socket exists, and before serving
    // starts.
    widen_backlog(port);
    printf("zephall: the world hall of fame on http://%s:%d/ (build %s, database %s)\n", HS.listen.c_str(), port,
           replay_build().c_str(), HS.db.c_str());
    fflush(stdout);
    // Blocks while serving requests; its result decides the exit status.
    return srv.listen_after_bind() ? 0 : 1;
}
