// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/results_store.h"

#include <sqlite3.h>

#include <cerrno>

#include "history/run_summary.h"
#include "history/schema.h"

namespace history {

namespace {


// Keeps runs in a SQLite file and turns SQLite's result codes into StoreError. open reads the
// schema version, switches the file to WAL, turns foreign keys on and migrates, in that order,
// before it hands out a store. New and recovered runs meet in insert_run, where the runs row and
// its run_tests rows are committed together or not at all. Queries go through Statement, which
// reports a failed prepare at the first step, and SQLite failures go through fail, which must run
// before another call on the connection replaces the message.
StoreStatus status_of(int rc) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY, so it counts as Locked.
    switch (rc & 0xff) {
        case SQLITE_OK: case SQLITE_DONE: case SQLITE_ROW: return StoreStatus::Ok;
        case SQLITE_BUSY: case SQLITE_LOCKED: return StoreStatus::Locked;
        case SQLITE_CORRUPT: case SQLITE_NOTADB: return StoreStatus::Corrupt;
        default: return StoreStatus::Failed;
    }
}

// A write that ran out of space may come back as an I/O error (a log or
// index file that could not grow): the system's own error tells.
bool disk_full(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_FULL) return true;
    if ((rc & 0xff) != SQLITE_IOERR || db == nullptr) return false;
    const int e = sqlite3_system_errno(db);
    return e == ENOSPC || e == EDQUOT;
}

// Returns false so that callers can fail and return in one expression; those with another return
// type use the comma operator.
bool fail(sqlite3* db, int rc, StoreError* error) {
    error->status = status_of(rc);
    // A success code can arrive here, such as SQLITE_DONE where a row was required. It must not
    // leave the status at Ok.
    if (error->status == StoreStatus::Ok) error->status = StoreStatus::Failed;
    error->text = disk_full(db, rc) ? "the disk is full" : db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return false;
}

// One prepared statement, finalized on every way out.
class Statement {
public:
    // A failed prepare leaves stmt_ null and its code in rc_. step() then returns that code, so
    // most callers check only the result of step().
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    void bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary string may be bound, as
    // insert_run does with the section.
    void bind(int i, const std::string& v) { sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
    void bind(int i, const std::optional<double>& v) {
        if (v) sqlite3_bind_double(stmt_, i, *v);
        else sqlite3_bind_null(stmt_, i);
    }
    // SQLITE_ROW, SQLITE_DONE or the error.
    int step() { return stmt_ == nullptr ? rc_ : (rc_ = sqlite3_step(stmt_)); }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
    // comes before each further use. Resetting alone keeps the old values; clearing them makes
    // each parameter NULL until it is bound again.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        rc_ = SQLITE_OK;
    }
    int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
    std::optional<double> real(int col) {
        // sqlite3_column_double gives 0.0 for NULL, which would turn a mark the run did not give
        // into a mark of zero.
        if (sqlite3_column_type(stmt_, col) == SQLITE_NULL) return std::nullopt;
        return sqlite3_column_double(stmt_, col);
    }
    std::string text(int col) {
        const unsigned char* t = sqlite3_column_text(stmt_, col);
        // The length is asked for after the text, since fetching the text may convert the value.
        // Using it keeps any NUL bytes inside the text. NULL comes back as an empty string.
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt_, col)) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

bool exec(sqlite3* db, const char* sql, StoreError* error) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || fail(db, rc, error);
}

// The schema version, or -1 (with `*error` set) when it cannot be read or
// is below 0: no program of ours wrote that, and nothing can bring it up.
int user_version(sqlite3* db, StoreError* error) {
    Statement q(db, "PRAGMA user_version");
    int rc = q.step();
    if (rc != SQLITE_ROW) return fail(db, rc, error), -1;
    const int64_t version = q.integer(0);
    if (version >= 0) return static_cast<int>(version);
    error->status = StoreStatus::Failed;
    error->text = "schema version " + std::to_string(version) + " is not one this program knows";
    return -1;
}

// WAL mode stays in the file, so it is switched on once, by whoever finds
// the file without it. The switch takes the file's exclusive lock without
// waiting for it (SQLite gives no busy wait there), so a switch that meets
// another program's lock is tried again for up to `busy_ms`.
bool use_wal(sqlite3* db, int busy_ms, StoreError* error) {
    // Only the sleeps are counted, not the time the attempts take. With busy_ms = 3000 there are
    // at most 301 attempts with 300 sleeps between them; with 0 there is one attempt.
    for (int waited = 0;; waited += 10) {
        int rc;
        {
            // The inner block finalizes this query before the switch, because SQLite will not
            // change to WAL while the connection has a read in progress. Asking again in each
            // round also notices when another program has made the switch meanwhile.
            Statement q(db, "PRAGMA journal_mode");
            rc = q.step();
            if (rc == SQLITE_ROW && q.text(0) == "wal") return true;
        }
        if (rc == SQLITE_ROW) rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        if (status_of(rc) != StoreStatus::Locked || waited >= busy_ms) return fail(db, rc, error);
        sqlite3_sleep(10);
    }
}

bool newer(int version, StoreError* error) {
    error->status = StoreStatus::Newer;
    error->text = "schema version " + std::to_string(version) + " is newer than this program's " +
                  std::to_string(kSchemaVersion);
    return false;
}

// Brings the schema up to date in one write transaction, so that of two
// programs opening an old file at once only the first migrates it.
bool migrate(sqlite3* db, StoreError* error) {
    int version = user_version(db, error);
    if (version < 0) return false;
    // An up-to-date file, the usual case, is settled here without taking the write lock.
    if (version == kSchemaVersion) return true;
    if (version > kSchemaVersion) return newer(version, error);
    if (!exec(db, "BEGIN IMMEDIATE", error)) return false;
    // Read again under the lock, since another program may have migrated between the first reading
    // and BEGIN. In that case the loop below has nothing to run.
    version = user_version(db, error);
    bool ok = version >= 0;
    if (ok && version > kSchemaVersion) ok = newer(version, error);
    // Entry v takes the schema from version v to v + 1: a file at version 1 runs entries 1 and 2
    // to reach 3, and a new file, at 0, runs entries 0, 1 and 2.
    for (int v = version; ok && v < kSchemaVersion; ++v) ok = exec(db, kMigrations[v].sqlite, error);
    const std::string set = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    // The version number lives in the database header and is part of the transaction, so tables
    // and number change together or not at all.
    if (ok) ok = exec(db, set.c_str(), error) && exec(db, "COMMIT", error);
    // `*error` is already filled in, so the result of the rollback is ignored and cannot hide the
    // first failure.
    if (!ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

}  // namespace

std::unique_ptr<ResultsStore> ResultsStore::open(const std::string& path, int busy_ms, bool create,
                                                 StoreError* error) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. Its message is read
        // first, and the connection still has to be closed.
        fail(db, rc, error);
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection, so the early return below closes it too.
    std::unique_ptr<ResultsStore> store(new ResultsStore(db));
    sqlite3_extended_result_codes(db, 1);
    // Set before the first read, so that the steps below already wait for a lock where SQLite
    // allows waiting.
    sqlite3_busy_timeout(db, busy_ms);
    // WAL: writers of two programs queue on the lock while readers go on.
    // The schema version is read first: that reads the file's header, which
    // tells the connection the mode the file is in.
    if (user_version(db, error) < 0 || !use_wal(db, busy_ms, error) || !exec(db, "PRAGMA foreign_keys = ON", error) ||
        !migrate(db, error))
        return nullptr;
    return store;
}

// sqlite3_close refuses while statements are unfinalized. The methods keep each Statement local,
// so none outlives its call.
ResultsStore::~ResultsStore() { sqlite3_close(db_); }

bool ResultsStore::add_run(const std::string& document, const std::string& host, int64_t finished_at, int64_t* id,
                           StoreError* error) {
    return insert_run(std::nullopt, RunIdentity(), document, host, finished_at, id, error);
}

bool ResultsStore::add_recovered_run(int64_t id, const RunIdentity& identity, const std::string& document,
                                     const std::string& host, int64_t finished_at, StoreError* error) {
    return insert_run(id, identity, document, host, finished_at, nullptr, error);
}

// max() only ever raises the counter: with seq at 40, a last_given of 57 makes the next id 58,
// while 30 changes nothing. SQLite adds the row for runs at the first insert, so this must follow
// at least one added run; before that the update matches nothing and still returns true.
bool ResultsStore::keep_ids_given(int64_t last_given, StoreError* error) {
    Statement q(db_, "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = 'runs'");
    q.bind(1, last_given);
    const int rc = q.step();
    return rc == SQLITE_DONE || fail(db_, rc, error);
}

bool ResultsStore::insert_run(std::optional<int64_t> given_id, const RunIdentity& given, const std::string& document,
                              const std::string& host, int64_t finished_at, int64_t* id, StoreError* error) {
    std::string why;
    // Summarized before BEGIN, so a document that cannot be read is turned away without touching
    // the database, and the write lock is not held during the parsing.
    std::optional<RunSummary> s = summarize_document(document, &why);
    if (!s) {
        error->status = StoreStatus::Failed;
        error->text = why;
        return false;
    }
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // halfway through the inserts.
    if (!exec(db_, "BEGIN IMMEDIATE", error)) return false;
    Statement run(db_,
                  "INSERT INTO runs (finished_at, host, sections, multi_threaded, long_test, overall,"
                  " integer_mark, fpu_mark, disk_mark, video_mark, warnings, document, id, run_uuid, in_store)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, coalesce(?, " SQLITE_NEW_UUID "), ?)");
    Statement test(db_, "INSERT INTO run_tests (run_id, section, position, name, rate, score) VALUES (?, ?, ?, ?, ?, ?)");
    bool ok = run.ok() && test.ok();
    int rc = !run.ok() ? run.rc() : test.rc();
    if (ok) {
        run.bind(1, finished_at);
        run.bind(2, host);
        run.bind(3, s->sections);
        run.bind(4, s->multi_threaded ? 1 : 0);
        run.bind(5, s->long_test ? 1 : 0);
        run.bind(6, s->overall);
        run.bind(7, s->integer_mark);
        run.bind(8, s->fpu_mark);
        run.bind(9, s->disk_mark);
        run.bind(10, s->video_mark);
        run.bind(11, s->warnings);
        run.bind(12, document);
        if (given_id) run.bind(13, *given_id);  // otherwise NULL: the next id
        if (given.uuid) run.bind(14, *given.uuid);  // otherwise NULL: a new one
        run.bind(15, given.in_store ? 1 : 0);
        rc = run.step();
        ok = rc == SQLITE_DONE;
    }
    // Taken before the loop, because each insert into run_tests changes the last rowid. After a
    // failed run insert the value is not used.
    const int64_t row = sqlite3_last_insert_rowid(db_);
    for (size_t i = 0; ok && i < s->tests.size(); ++i) {
        const TestFigures& t = s->tests[i];
        test.reset();
        test.bind(1, row);
        test.bind(2, std::string(t.section));
        test.bind(3, t.position);
        test.bind(4, t.name);
        test.bind(5, t.rate);
        test.bind(6, t.score);
        rc = test.step();
        ok = rc == SQLITE_DONE;
    }
    if (!ok) {
        // The message is read before ROLLBACK, which would replace it.
        fail(db_, rc, error);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (!exec(db_, "COMMIT", error)) {
        // A COMMIT that fails, for example on a busy lock, can leave the transaction open, and the
        // next BEGIN on this connection would then fail.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    // Set only once the commit has succeeded; add_recovered_run passes null because it chose the
    // id itself.
    if (id != nullptr) *id = row;
    return true;
}

std::optional<std::vector<StoredRun>> ResultsStore::runs(StoreError* error) { return list_runs(RunQuery(), error); }

std::optional<std::vector<StoredRun>> ResultsStore::list_runs(const RunQuery& query, StoreError* error) {
    Statement q(db_,
                "SELECT id, finished_at, host, sections, multi_threaded, long_test, overall, integer_mark,"
                " fpu_mark, disk_mark, video_mark, warnings FROM runs WHERE (?1 = '' OR host = ?1)"
                " AND finished_at >= ?2 ORDER BY id DESC LIMIT ?3");
    q.bind(1, query.host);
    q.bind(2, query.since);
    // SQLite reads a negative LIMIT as no limit, while LIMIT 0 would return no rows, so a limit of
    // 0 becomes -1.
    q.bind(3, query.limit > 0 ? static_cast<int64_t>(query.limit) : int64_t{-1});
    std::vector<StoredRun> list;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        StoredRun r;
        r.id = q.integer(0);
        r.finished_at = q.integer(1);
        r.host = q.text(2);
        r.sections = q.text(3);
        r.multi_threaded = q.integer(4) != 0;
        r.long_test = q.integer(5) != 0;
        r.overall = q.real(6);
        r.integer_mark = q.real(7);
        r.fpu_mark = q.real(8);
        r.disk_mark = q.real(9);
        r.video_mark = q.real(10);
        r.warnings = static_cast<int>(q.integer(11));
        list.push_back(r);
    }
    // An error partway drops the rows already gathered, so a caller never takes a partial list for
    // a whole one.
    if (rc != SQLITE_DONE) return fail(db_, rc, error), std::nullopt;
    return list;
}

std::optional<std::string> ResultsStore::document(int64_t id, StoreError* error) {
    Statement q(db_, "SELECT document FROM runs WHERE id = ?");
    q.bind(1, id);
    int rc = q.step();
    if (rc == SQLITE_ROW) return q.text(0);
    // A missing run leaves `*error` as it was. Callers tell it from a failure by the status, so
    // they should pass in a fresh StoreError.
    if (rc != SQLITE_DONE) fail(db_, rc, error);
    return std::nullopt;
}

std::optional<int64_t> ResultsStore::resolve(const std::string& reference, StoreError* error) {
    return find_run(std::string(), reference, error);
}

std::optional<int64_t> ResultsStore::find_run(const std::string& host, const std::string& reference,
                                              StoreError* error) {
    // At most 18 characters means at most 18 digits, which fit in an int64_t, so std::stoll below
    // cannot overflow and throw. A longer reference names no run and sets no error.
    if (!is_run_reference(reference) || reference.size() > 18) return std::nullopt;
    const bool byId = reference[0] != '@';
    Statement q(db_, byId ? "SELECT id FROM runs WHERE id = ?1 AND (?2 = '' OR host = ?2)"
                          : "SELECT id FROM runs WHERE ?2 = '' OR host = ?2 ORDER BY id DESC LIMIT 1 OFFSET ?1");
    // For an id this is the number itself; otherwise it is how many newer runs to skip. With ids
    // 9, 7 and 4, "@last" skips 0 and gives 9, and "@-2" skips 2 and gives 4.
    q.bind(1, reference == "@last" ? int64_t{0} : std::stoll(byId ? reference : reference.substr(2)));
    q.bind(2, host);
    int rc = q.step();
    if (rc == SQLITE_ROW) return q.integer(0);
    if (rc != SQLITE_DONE) fail(db_, rc, error);
    return std::nullopt;
}

bool ResultsStore::delete_run(int64_t id, bool* found, StoreError* error) {
    // Names only the runs table. Foreign keys are off by default in SQLite and set per connection,
    // which is why open turns them on.
    Statement q(db_, "DELETE FROM runs WHERE id = ?");
    q.bind(1, id);
    int rc = q.step();
    if (rc != SQLITE_DONE) return fail(db_, rc, error);
    *found = sqlite3_changes(db_) > 0;
    return true;
}

std::optional<std::vector<WaitingRun>> ResultsStore::waiting_runs(int limit, StoreError* error) {
    Statement q(db_,
                "SELECT id, run_uuid, finished_at, host, document FROM runs WHERE in_store = 0 ORDER BY id LIMIT ?");
    // Passed on unchanged, unlike in list_runs: 0 gives no runs and a negative limit gives all of
    // them. Runs leave this selection through mark_in_store, so without it the next call returns
    // the same ones again.
    q.bind(1, static_cast<int64_t>(limit));
    std::vector<WaitingRun> list;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) list.push_back({q.integer(0), q.text(1), q.integer(2), q.text(3), q.text(4)});
    if (rc != SQLITE_DONE) return fail(db_, rc, error), std::nullopt;
    return list;
}

std::optional<int64_t> ResultsStore::waiting_count(StoreError* error) {
    Statement q(db_, "SELECT count(*) FROM runs WHERE in_store = 0");
    const int rc = q.step();
    // count(*) gives a row even when nothing is waiting, so anything but a row is a failure.
    if (rc != SQLITE_ROW) return fail(db_, rc, error), std::nullopt;
    return q.integer(0);
}

bool ResultsStore::mark_in_store(int64_t id, StoreError* error) {
    Statement q(db_, "UPDATE runs SET in_store = 1 WHERE id = ?");
    q.bind(1, id);
    const int rc = q.step();
    // An unknown id updates no row and still returns true, and marking a run twice changes
    // nothing.
    return rc == SQLITE_DONE || fail(db_, rc, error);
}

}  // namespace history
