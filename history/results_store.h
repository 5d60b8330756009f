// SPDX-License-Identifier: GPL-3.0-or-later
// The results store: every finished run in one SQLite database, a row per
// run with its marks and its whole result document, and its per-test
// figures in a second table. docs/results-format.md describes the tables.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/run_reference.h"

struct sqlite3;

namespace history {

// The schema this program writes (PRAGMA user_version).
constexpr int kSchemaVersion = 3;

enum class StoreStatus {
    Ok,
    Locked,   // another connection held the lock past the busy timeout
    Corrupt,  // the file is not a database, or a damaged one
    Newer,    // made by a newer program: a schema version this one does not know
    Failed,   // anything else (no such file, no space, no access ...)
};

struct StoreError {
    StoreStatus status = StoreStatus::Ok;
    std::string text;  // SQLite's own words
};

// One run as the list shows it. A mark the run did not give is empty.
struct StoredRun {
    int64_t id = 0;
    int64_t finished_at = 0;  // seconds since 1970-01-01 UTC
    std::string host;
    std::string sections;     // "all", "cpu", "disk", "video"
    bool multi_threaded = false;
    bool long_test = false;
    std::optional<double> overall, integer_mark, fpu_mark, disk_mark, video_mark;
    int warnings = 0;
};

// What the local history and a shared store both give: their runs listed,
// looked up by reference and read back.
// Which runs a listing shows: of one host (empty: every host), finished at
// or after `since` (seconds since 1970, UTC; 0: any time), the newest
// `limit` of them (0: all).
struct RunQuery {
    std::string host;
    int64_t since = 0;
    int limit = 0;
};

class RunStore {
public:
    virtual ~RunStore() = default;
    // The runs `query` asks for, newest first.
    virtual std::optional<std::vector<StoredRun>> list_runs(const RunQuery& query, StoreError* error) = 0;
    // The run of `host` (empty: of any host) that `reference` names ("17",
    // "@last", "@-1"); empty when it names none.
    virtual std::optional<int64_t> find_run(const std::string& host, const std::string& reference,
                                            StoreError* error) = 0;
    // The stored document of run `id`; empty when there is no such run.
    virtual std::optional<std::string> run_document(int64_t id, StoreError* error) = 0;
};

// A run's identifier and whether the shared store holds it; a new run gets
// a new identifier and waits to be sent.
struct RunIdentity {
    std::optional<std::string> uuid;
    bool in_store = false;
};

// A run of the local history that is not yet in the shared store.
struct WaitingRun {
    int64_t id = 0;
    std::string uuid;
    int64_t finished_at = 0;
    std::string host;
    std::string document;
};

class ResultsStore : public RunStore {
public:
    // Opens the database at `path` in WAL mode with a busy timeout of
    // `busy_ms`, and brings its schema up to kSchemaVersion. With `create`
    // a missing file is started (the caller makes it private first);
    // without, a missing file fails. nullptr with `*error` set on failure.
    static std::unique_ptr<ResultsStore> open(const std::string& path, int busy_ms, bool create, StoreError* error);
    ~ResultsStore() override;
    ResultsStore(const ResultsStore&) = delete;
    ResultsStore& operator=(const ResultsStore&) = delete;

    // Records one run from its result document's text (stored verbatim),
    // at `finished_at`, under an identifier of its own and marked as not
    // yet in the shared store. False with `*error` set; nothing is written
    // then.
    bool add_run(const std::string& document, const std::string& host, int64_t finished_at, int64_t* id,
                 StoreError* error);
    // The same for a run read back from a damaged history, under its own
    // `id`; ids up to `last_given` are never given again.
    // (A run of a file of version 3 or later keeps its identifier and
    // whether the shared store has it.)
    bool add_recovered_run(int64_t id, const RunIdentity& identity, const std::string& document,
                           const std::string& host, int64_t finished_at, StoreError* error);
    bool keep_ids_given(int64_t last_given, StoreError* error);
    // Every run, newest first.
    std::optional<std::vector<StoredRun>> runs(StoreError* error);
    std::optional<std::vector<StoredRun>> list_runs(const RunQuery& query, StoreError* error) override;
    std::optional<int64_t> find_run(const std::string& host, const std::string& reference, StoreError* error) override;
    std::optional<std::string> run_document(int64_t id, StoreError* error) override { return document(id, error); }
    // The stored document of run `id`; empty when there is no such run.
    std::optional<std::string> document(int64_t id, StoreError* error);
    // The run a reference names: "17", "@last" (the newest run), "@-1" (the
    // one before it), "@-2" ...; empty when it names none.
    std::optional<int64_t> resolve(const std::string& reference, StoreError* error);
    // Removes run `id` and its figures; `*found` tells whether it was there.
    bool delete_run(int64_t id, bool* found, StoreError* error);
    // The runs not yet in the shared store, oldest first, at most `limit`.
    std::optional<std::vector<WaitingRun>> waiting_runs(int limit, StoreError* error);
    // How many runs are not yet in the shared store.
    std::optional<int64_t> waiting_count(StoreError* error);
    // Marks run `id` as kept in the shared store.
    bool mark_in_store(int64_t id, StoreError* error);

private:
    explicit ResultsStore(sqlite3* db) : db_(db) {}
    bool insert_run(std::optional<int64_t> id, const RunIdentity& identity, const std::string& document,
                    const std::string& host, int64_t finished_at, int64_t* row_id, StoreError* error);
    sqlite3* db_;
};

}  // namespace history
