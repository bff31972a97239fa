// hall.h - zephall, the world hall of fame: an HTTP server that replays
// every recording it is sent with the game's own code, in a child process
// under hard limits, and ranks each finished game at the score the replay
// reached.  The program's modules, one file each:
//   recording.cpp  what a recording may hold, before anything runs it
//   replay.cpp     the replay in a locked-down child, and the child's side
//   store.cpp      the runs in SQLite or PostgreSQL, one schema for both
//   zephall.cpp    the arguments, the HTTP API, the page, the rate limits
// It links the game's layers and never a window.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A finished game, as a recording's line or its replay tells it.
struct hall_game {
    bool extended; // the mode: Extended, else Classic
    int32_t score; // the score the game ended with
    uint16_t wave; // the wave it reached
    bool operator==(const hall_game &) const = default;
};

// ---------------------------------------------------------------- recording.cpp
// What the server learns from a recording before it replays it.
struct hall_recording {
    std::string build;            // "zep VERSION data HASH": the build that made it
    std::vector<hall_game> games; // its finished games, in order
    std::vector<uint64_t> checks; //   and each one's check: the same game sent again has the same
    uint64_t ticks;               // machine ticks it lasts
};
// Checks text as ZEP_RECORD writes it: the first lines name the build and
// the clock, the rest are the recorder's commands, each game line's check
// matches the bytes before it, it plays at most max_ticks and ends at
// least one game.  False with the reason, for the sender.
bool rec_check(const std::string &text, uint64_t max_ticks, hall_recording *out, std::string *why);
// The game lines of a recording (the replay's own), in order.
std::vector<hall_game> rec_games(const std::string &text);

// ---------------------------------------------------------------- replay.cpp
// Limits of one replay's child.
struct replay_limits {
    int cpu_seconds;       // processor time (RLIMIT_CPU)
    int wall_ms;           // wall time, after which it is killed
    uint64_t memory_bytes; // address space (not under AddressSanitizer, which reserves terabytes)
    uint64_t file_bytes;   // the largest file it may write (RLIMIT_FSIZE)
};
// main, once at start: the program to run as the child (this one) and the
// build its data files make, which every recording must name.
void replay_setup(const char *self);
const std::string &replay_build();
// A request's thread: replays the recording text in a child, in a fresh
// temporary directory that is its home, with an empty environment, no
// network and lim; *games gets the games it finished.  False with the
// reason (a limit it ran into, how it failed).
bool replay_run(const std::string &text, const replay_limits &lim, std::vector<hall_game> *games, std::string *why);
// main for "zephall --replay DIR": the child's side, which shuts itself in
// and plays DIR/run.rec with the game, recording its replay in
// DIR/replay.rec.  Does not return.
[[noreturn]] void replay_child(const char *dir);

// ---------------------------------------------------------------- store.cpp
// One ranked game of the hall.
struct hall_entry {
    int64_t run;       // the submission (its recording)
    int rank;          // 1 for the best of its mode
    bool extended;     // the mode
    int32_t score;     // as replayed
    uint16_t wave;     // as replayed
    std::string name;  // the player's name, any bytes
    std::string build; // the build it was played on
    int64_t time;      // when it was ranked, seconds since 1970
};
// A new submission: its recording, who sent it and the games its replay finished.
struct hall_submission {
    std::string recording;
    std::string sha;     // script_hash of the recording, as hex: a recording ranks once
    std::string name;    // the player's name, any bytes
    std::string address; // the sender's address
    std::string build;
    std::vector<hall_game> games;
    std::vector<std::string> checks; // each game's check, as hex: a game ranks once
    int64_t time;
};
// The runs' database.  Both kinds hold the same tables, made by the same
// migrations, and every query is a prepared statement.
class hall_store {
  public:
    virtual ~hall_store() = default;
    // Adds s in one transaction; *run gets its number and ranks[i] the
    // rank its game i took at that moment, 0 for a game in the hall
    // already (a longer recording of the same play sent again).  False
    // with the reason (every game of it is in the hall already, the
    // database failed).
    virtual bool add(const hall_submission &s, int64_t *run, std::vector<int> *ranks, std::string *why) = 0;
    // The best limit games of a mode, best first (equal scores: the first ranked first).
    virtual bool top(bool extended, int limit, std::vector<hall_entry> *out, std::string *why) = 0;
    // A run's recording; false when there is no such run.
    virtual bool recording(int64_t run, std::string *text) = 0;
};
// "postgresql://..." or "postgres://..." opens PostgreSQL, anything else
// is an SQLite file (made when missing); either is migrated to the
// current schema.  Null with the reason when it cannot be opened.
std::unique_ptr<hall_store> store_open(const std::string &where, std::string *why);
