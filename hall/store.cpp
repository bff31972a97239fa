// store.cpp - the hall's runs in a database: an SQLite file by default,
// PostgreSQL for several servers sharing one.  Both get the same tables
// from the same list of migrations (the few words their SQL spells apart
// put in by each), and every query is a prepared statement with its values
// bound, never text pasted into SQL.
//
//   recordings  one a submission: the recording, its hash (a recording
//               ranks once), the player's name (bytes as sent), the
//               sender's address, the build, when
//   games       each finished game of a recording as its replay ended it,
//               with its check (the hash of the play before it), so that
//               a game sent again in a longer recording ranks once
#include "hall/hall.h"

#include <mutex>
#include <pqxx/pqxx>
#include <sqlite3.h>

namespace {

// The schema, a step a migration: a database at step n gets the steps
// after n, each in a transaction with its number.  {ID} and {BYTES} are
// the two words the databases spell apart.
const char *const MIGRATIONS[] = {
    "CREATE TABLE recordings (id {ID}, sha TEXT NOT NULL UNIQUE, body TEXT NOT NULL, name {BYTES} NOT NULL, "
    "address TEXT NOT NULL, build TEXT NOT NULL, created BIGINT NOT NULL);"
    "CREATE TABLE games (id {ID}, run BIGINT NOT NULL REFERENCES recordings (id), seq INTEGER NOT NULL, "
    "extended INTEGER NOT NULL, score BIGINT NOT NULL, wave INTEGER NOT NULL, game_check TEXT NOT NULL UNIQUE);"
    "CREATE INDEX games_rank ON games (extended, score DESC, id);",
};
// The number of migrations, and so the version a fully migrated database records in
// zephall_schema. With the one migration shown it is 1: a fresh database at version 0 runs
// MIGRATIONS[0] and then records 1.
constexpr int SCHEMA = sizeof MIGRATIONS / sizeof *MIGRATIONS;

// Swaps every {ID} and {BYTES} in a migration for the caller's words. SQLite passes INTEGER
// PRIMARY KEY AUTOINCREMENT and BLOB; PostgreSQL passes BIGSERIAL PRIMARY KEY and BYTEA. The
// search restarts from the front after each replacement, and it ends because no replacement word
// holds a placeholder.
std::string dialect(std::string sql, const char *id, const char *bytes)
{
    for (auto [from, to] : {std::pair<std::string, std::string>{"{ID}", id}, {"{BYTES}", bytes}})
        for (size_t at; (at = sql.find(from)) != std::string::npos;)
            sql.replace(at, from.size(), to);
    return sql;
}

// The same queries for both; PostgreSQL's numbered parameters ($1) are
// SQLite's ?1.
const char Q_SEEN[] = "SELECT id FROM recordings WHERE sha = $1";
// Finds a game by its check. A hit means that game already ranks, so add gives it rank 0 instead
// of inserting it again.
const char Q_GAME_SEEN[] = "SELECT id FROM games WHERE game_check = $1";
// {NAME_IN} is how each database takes the name bound as $3. SQLite binds the bytes directly as a
// blob; PostgreSQL gets them as hex text and decodes them into BYTEA. RETURNING id yields the new
// run's number as the statement's one row.
const char Q_ADD_RUN[] = "INSERT INTO recordings (sha, body, name, address, build, created) "
                         "VALUES ($1, $2, {NAME_IN}, $4, $5, $6) RETURNING id";
const char Q_ADD_GAME[] = "INSERT INTO games (run, seq, extended, score, wave, game_check) "
                          "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id";
// Counts the games of the same mode that rank above a game: every higher score, and every equal
// score with a smaller id, so the earlier of two equal scores ranks first. Example: classic games
// of 500 (id 1) and 300 (id 2) make a new 300 with id 5 count 2, so it is ranked 3. Q_TOP orders
// rows the same way, so a rank matches the game's place in that list.
const char Q_RANK[] = "SELECT COUNT(*) FROM games WHERE extended = $1 AND (score > $2 OR (score = $2 AND id < $3))";
// {NAME_OUT} reads the name back: the raw column on SQLite, and hex text on PostgreSQL, which
// pg_store::top turns back into bytes. Rows come best first, and the caller numbers them 1, 2, 3
// in that order.
const char Q_TOP[] = "SELECT g.run, g.extended, g.score, g.wave, {NAME_OUT}, r.build, r.created "
                     "FROM games g JOIN recordings r ON r.id = g.run WHERE g.extended = $1 "
                     "ORDER BY g.score DESC, g.id LIMIT $2";
const char Q_BODY[] = "SELECT body FROM recordings WHERE id = $1";

// Puts each database's way of writing and reading the name into a query. A query without these
// placeholders comes back unchanged.
std::string name_sql(std::string sql, const char *in, const char *out)
{
    for (auto [from, to] : {std::pair<std::string, std::string>{"{NAME_IN}", in}, {"{NAME_OUT}", out}})
        for (size_t at; (at = sql.find(from)) != std::string::npos;)
            sql.replace(at, from.size(), to);
    return sql;
}

// ---------------------------------------------------------------- SQLite
// One connection, one request at a time on it: SQLite has one writer
// anyway, and a rank taken in the transaction that adds the game is then
// exact.
class sqlite_store : public hall_store {
  public:
    // Finalizes every statement, then closes the connection. A statement still null because open
    // stopped part way is finalized too, and finalizing a null statement does nothing.
    ~sqlite_store() override
    {
        for (sqlite3_stmt *s : {seen, game_seen, add_run, add_game, rank, top_q, body})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // Opens or creates the file, migrates it and prepares all seven statements; any failure
    // returns false with the reason in why. NOMUTEX leaves the connection without SQLite's own
    // locking, and the class's lock serializes its use instead.
    bool open(const std::string &path, std::string *why)
    {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return fail(why);
        // While another process holds the file's write lock, SQLite retries for up to ten seconds
        // before failing as busy.
        sqlite3_busy_timeout(db, 10000);
        if (!exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;", why) || !migrate(why))
            return false;
        return prepare(Q_SEEN, &seen, why) && prepare(Q_GAME_SEEN, &game_seen, why) &&
               prepare(Q_ADD_RUN, &add_run, why) && prepare(Q_ADD_GAME, &add_game, why) &&
               prepare(Q_RANK, &rank, why) && prepare(Q_TOP, &top_q, why) && prepare(Q_BODY, &body, why);
    }

    // Runs add_in in one write transaction. BEGIN IMMEDIATE takes the write lock before the
    // duplicate checks, so the checks, inserts and ranks all see the same database. The rollback
    // gets a null why, so add_in's reason survives it; when a commit fails, the commit's own error
    // becomes the reason.
    bool add(const hall_submission &s, int64_t *run, std::vector<int> *ranks, std::string *why) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!exec("BEGIN IMMEDIATE", why))
            return false;
        bool ok = add_in(s, run, ranks, why);
        if (!exec(ok ? "COMMIT" : "ROLLBACK", ok ? why : nullptr))
            return false;
        return ok;
    }

    // Steps the top statement once a row and numbers entries by position, which the ORDER BY makes
    // the rank. The reset before binding readies a statement that may have been left part way; the
    // reset after frees it for the next request.
    bool top(bool extended, int limit, std::vector<hall_entry> *out, std::string *why) override
    {
        std::lock_guard<std::mutex> hold(lock);
        out->clear();
        sqlite3_reset(top_q);
        sqlite3_bind_int(top_q, 1, extended);
        sqlite3_bind_int(top_q, 2, limit);
        int r;
        while ((r = sqlite3_step(top_q)) == SQLITE_ROW) {
            hall_entry e;
            e.run = sqlite3_column_int64(top_q, 0);
            e.rank = (int)out->size() + 1;
            e.extended = sqlite3_column_int(top_q, 1) != 0;
            e.score = (int32_t)sqlite3_column_int64(top_q, 2);
            e.wave = (uint16_t)sqlite3_column_int(top_q, 3);
            // The name is read as a blob with its byte count, so a name that is not text, or that
            // holds a zero byte, comes back exactly as it was sent.
            e.name.assign((const char *)sqlite3_column_blob(top_q, 4), (size_t)sqlite3_column_bytes(top_q, 4));
            e.build = (const char *)sqlite3_column_text(top_q, 5);
            e.time = sqlite3_column_int64(top_q, 6);
            out->push_back(e);
        }
        sqlite3_reset(top_q);
        // Any step result but DONE ends the loop early and is reported as a failure, with the
        // entries read so far left in out.
        return r == SQLITE_DONE || fail(why);
    }

    // Returns false both for an unknown run and for a failed step. The text is copied with its
    // length before the reset invalidates the column pointer.
    bool recording(int64_t run, std::string *text) override
    {
        std::lock_guard<std::mutex> hold(lock);
        sqlite3_reset(body);
        sqlite3_bind_int64(body, 1, run);
        bool found = sqlite3_step(body) == SQLITE_ROW;
        if (found)
            text->assign((const char *)sqlite3_column_text(body, 0), (size_t)sqlite3_column_bytes(body, 0));
        sqlite3_reset(body);
        return found;
    }

  private:
    sqlite3 *db = nullptr;
    std::mutex lock; // one request at a time on the connection
    sqlite3_stmt *seen = nullptr, *game_seen = nullptr, *add_run = nullptr, *add_game = nullptr, *rank = nullptr,
                 *top_q = nullptr, *body = nullptr;

    // Always returns false, so callers can write ok || fail(why); a null why skips the message.
    bool fail(std::string *why)
    {
        if (why)
            *why = std::string("the database failed: ") + (db ? sqlite3_errmsg(db) : "cannot open it");
        return false;
    }

    bool exec(const std::string &sql, std::string *why)
    {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK || fail(why);
    }

    // Turns a shared query into SQLite's form. The name placeholders become a plain ?3 binding and
    // r.name, then every $ becomes ?, so $1 is ?1 and each number keeps its meaning. None of the
    // query texts uses $ for anything else.
    bool prepare(const char *sql, sqlite3_stmt **s, std::string *why)
    {
        std::string q = name_sql(sql, "$3", "r.name");
        for (size_t at; (at = q.find('$')) != std::string::npos;)
            q[at] = '?';
        return sqlite3_prepare_v2(db, q.c_str(), -1, s, nullptr) == SQLITE_OK || fail(why);
    }

    // A statement that yields one number, or -1.
    int64_t one(sqlite3_stmt *s)
    {
        int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_reset(s);
        return v;
    }

    // Brings the file up to SCHEMA under BEGIN IMMEDIATE, so two processes opening the same new
    // file cannot both run a migration. Example: at version 0 it runs migration 0 and inserts 1;
    // at version 1 it runs nothing. A version above SCHEMA, or a failed step, rolls back and
    // returns false.
    bool migrate(std::string *why)
    {
        // The version table is made before the transaction, so the MAX query below always finds
        // it. An empty table counts as version 0 through COALESCE.
        if (!exec("CREATE TABLE IF NOT EXISTS zephall_schema (version INTEGER NOT NULL);"
                  "BEGIN IMMEDIATE",
                  why))
            return false;
        sqlite3_stmt *v;
        sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(version), 0) FROM zephall_schema", -1, &v, nullptr);
        int at = (int)one(v);
        sqlite3_finalize(v);
        // one returns -1 when the query yields no row, and this test rejects that along with a
        // newer schema.
        bool ok = at >= 0 && at <= SCHEMA;
        for (int m = at; ok && m < SCHEMA; m++)
            ok = exec(dialect(MIGRATIONS[m], "INTEGER PRIMARY KEY AUTOINCREMENT", "BLOB"), why) &&
                 exec("INSERT INTO zephall_schema VALUES (" + std::to_string(m + 1) + ")", why);
        if (at > SCHEMA)
            *why = "the database is of a newer zephall (schema " + std::to_string(at) + ")";
        exec(ok ? "COMMIT" : "ROLLBACK", nullptr);
        return ok;
    }

    // The body of add, run inside its transaction. Each game gets one entry in ranks, in order: 0
    // if its check is already stored, else its rank just after insertion. Returning false when no
    // game is new makes add roll back, so the recording row inserted first is not kept either.
    bool add_in(const hall_submission &s, int64_t *run, std::vector<int> *ranks, std::string *why)
    {
        // A recording already stored under its hash is refused before anything is written.
        sqlite3_bind_text(seen, 1, s.sha.data(), (int)s.sha.size(), SQLITE_TRANSIENT);
        if (one(seen) >= 0) {
            *why = "this recording is in the hall already";
            return false;
        }
        sqlite3_bind_text(add_run, 1, s.sha.data(), (int)s.sha.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(add_run, 2, s.recording.data(), (int)s.recording.size(), SQLITE_TRANSIENT);
        sqlite3_bind_blob(add_run, 3, s.name.data(), (int)s.name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(add_run, 4, s.address.data(), (int)s.address.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(add_run, 5, s.build.data(), (int)s.build.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int64(add_run, 6, s.time);
        if ((*run = one(add_run)) < 0)
            return fail(why);
        ranks->clear();
        bool any = false;
        for (size_t i = 0; i < s.games.size(); i++) {
            const hall_game &g = s.games[i];
            sqlite3_bind_text(game_seen, 1, s.checks[i].data(), (int)s.checks[i].size(), SQLITE_TRANSIENT);
            if (one(game_seen) >= 0) {
                ranks->push_back(0);
                continue;
            }
            any = true;
            // Every parameter is bound again for each game, since bindings persist from one run of
            // the statement to the next.
            sqlite3_bind_text(add_game, 6, s.checks[i].data(), (int)s.checks[i].size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(add_game, 1, *run);
            sqlite3_bind_int(add_game, 2, (int)i);
            sqlite3_bind_int(add_game, 3, g.extended);
            sqlite3_bind_int64(add_game, 4, g.score);
            sqlite3_bind_int(add_game, 5, g.wave);
            int64_t id = one(add_game);
            if (id < 0)
                return fail(why);
            sqlite3_bind_int(rank, 1, g.extended);
            sqlite3_bind_int64(rank, 2, g.score);
            sqlite3_bind_int64(rank, 3, id);
            // The rank is counted in the same transaction, right after the insert. It therefore
            // uses this game's new id to break ties, and no other write can come between.
            ranks->push_back((int)one(rank) + 1);
        }
        if (!any)
            *why = "every game of this recording is in the hall already";
        return any;
    }
};

// ---------------------------------------------------------------- PostgreSQL
// A connection per server, its requests one at a time; several servers
// share the database, which orders their writes.
class pg_store : public hall_store {
  public:
    // Connects, migrates inside a transaction, then prepares named statements on the connection
    // for later exec_prepared calls. Any libpqxx exception becomes false, with its message in why.
    bool open(const std::string &url, std::string *why)
    {
        try {
            conn = std::make_unique<pqxx::connection>(url);
            {
                pqxx::work w(*conn);
                // Servers starting together migrate one after another.
                w.exec("SELECT pg_advisory_xact_lock(27270127)");
                w.exec("CREATE TABLE IF NOT EXISTS zephall_schema (version INTEGER NOT NULL)");
                int at = w.exec1("SELECT COALESCE(MAX(version), 0) FROM zephall_schema")[0].as<int>();
                // Returning here destroys the transaction uncommitted, which aborts it and
                // releases the lock.
                if (at > SCHEMA) {
                    *why = "the database is of a newer zephall (schema " + std::to_string(at) + ")";
                    return false;
                }
                for (int m = at; m < SCHEMA; m++) {
                    w.exec(dialect(MIGRATIONS[m], "BIGSERIAL PRIMARY KEY", "BYTEA"));
                    w.exec("INSERT INTO zephall_schema VALUES (" + std::to_string(m + 1) + ")");
                }
                w.commit();
            }
            // PostgreSQL takes the name as hex text for $3 and decodes it into BYTEA, then reads
            // it back as hex. Arbitrary bytes thus travel as plain text in both directions.
            auto q = [](const char *sql) { return name_sql(sql, "decode($3, 'hex')", "encode(r.name, 'hex')"); };
            conn->prepare("seen", q(Q_SEEN));
            conn->prepare("game_seen", q(Q_GAME_SEEN));
            conn->prepare("add_run", q(Q_ADD_RUN));
            conn->prepare("add_game", q(Q_ADD_GAME));
            conn->prepare("rank", q(Q_RANK));
            conn->prepare("top", q(Q_TOP));
            conn->prepare("body", q(Q_BODY));
            return true;
        } catch (const std::exception &e) {
            *why = std::string("the database failed: ") + e.what();
            return false;
        }
    }

    // Takes the same steps as the SQLite version, in one transaction committed only when some game
    // is new. Each early return destroys the transaction uncommitted, so the recording row goes
    // with it.
    bool add(const hall_submission &s, int64_t *run, std::vector<int> *ranks, std::string *why) override
    {
        std::lock_guard<std::mutex> hold(lock);
        try {
            pqxx::work w(*conn);
            if (!w.exec_prepared("seen", s.sha).empty()) {
                *why = "this recording is in the hall already";
                return false;
            }
            *run = w.exec_prepared1("add_run", s.sha, s.recording, hex(s.name), s.address, s.build, s.time)[0]
                       .as<int64_t>();
            ranks->clear();
            bool any = false;
            for (size_t i = 0; i < s.games.size(); i++) {
                const hall_game &g = s.games[i];
                if (!w.exec_prepared("game_seen", s.checks[i]).empty()) {
                    ranks->push_back(0);
                    continue;
                }
                any = true;
                int ext = g.extended;
                int64_t id =
                    w.exec_prepared1("add_game", *run, (int)i, ext, (int64_t)g.score, (int)g.wave, s.checks[i])[0]
                        .as<int64_t>();
                ranks->push_back(w.exec_prepared1("rank", ext, (int64_t)g.score, id)[0].as<int>() + 1);
            }
            if (!any) {
                *why = "every game of this recording is in the hall already";
                return false;
            }
            w.commit();
            return true;
        } catch (const pqxx::unique_violation &) {
            *why = "this recording is in the hall already";
            return false;
        } catch (const std::exception &e) {
            *why = std::string("the database failed: ") + e.what();
            return false;
        }
    }

    // Reads the top rows in a transaction of its own and numbers entries by position, as the
    // SQLite version does.
    bool top(bool extended, int limit, std::vector<hall_entry> *out, std::string *why) override
    {
        std::lock_guard<std::mutex> hold(lock);
        out->clear();
        try {
            pqxx::work w(*conn);
            for (const auto &row : w.exec_prepared("top", (int)extended, limit)) {
                hall_entry e;
                e.run = row[0].as<int64_t>();
                e.rank = (int)out->size() + 1;
                e.extended = row[1].as<int>() != 0;
                e.score = (int32_t)row[2].as<int64_t>();
                e.wave = (uint16_t)row[3].as<int>();
                // The name arrives hex encoded from Q_TOP and is turned back into the bytes that
                // were sent.
                e.name = unhex(row[4].as<std::string>());
                e.build = row[5].as<std::string>();
                e.time = row[6].as<int64_t>();
                out->push_back(e);
            }
            return true;
        } catch (const std::exception &e) {
            *why = std::string("the database failed: ") + e.what();
            return false;
        }
    }

    // Any error reads as not found, the same false the SQLite version gives.
    bool recording(int64_t run, std::string *text) override
    {
        std::lock_guard<std::mutex> hold(lock);
        try {
            pqxx::work w(*conn);
            pqxx::result r = w.exec_prepared("body", run);
            if (r.empty())
                return false;
            *text = r[0][0].as<std::string>();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

  private:
    std::unique_ptr<pqxx::connection> conn;
    std::mutex lock; // one request at a time on the connection

    // Writes two lowercase digits a byte, high half first: 0xff becomes ff and a zero byte becomes
    // 00. The hex is twice the input's length.
    static std::string hex(const std::string &bytes)
    {
        static const char digits[] = "0123456789abcdef";
        std::string h;
        for (unsigned char c : bytes) {
            h += digits[c >> 4];
            h += digits[c & 15];
        }
        return h;
    }

    // Reverses hex two digits at a time; a trailing odd digit is ignored.
    static std::string unhex(const std::string &h)
    {
        std::string bytes;
        for (size_t i = 0; i + 1 < h.size(); i += 2)
            bytes += (char)std::stoi(h.substr(i, 2), nullptr, 16);
        return bytes;
    }
};

} // namespace

std::unique_ptr<hall_store> store_open(const std::string &where, std::string *why)
{
    if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0) {
        auto s = std::make_unique<pg_store>();
        if (!s->open(where, why))
            return nullptr;
        return s;
    }
    auto s = std::make_unique<sqlite_store>();
    if (!s->open(where, why))
        return nullptr;
    return s;
}
