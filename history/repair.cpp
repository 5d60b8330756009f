// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/repair.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>

#include "history/results_store.h"
#include "plat/data_dir.h"
#include "plat/files.h"

namespace history {

namespace {

struct RunRow {
    int64_t finished_at = 0;
    std::string host, document;
    RunIdentity identity;
};

// A connection to the damaged file, closed on every way out.
class Damaged {
public:
    Damaged(const std::string& path, int busy_ms) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, busy_ms);
    }
    ~Damaged() { sqlite3_close(db_); }
    Damaged(const Damaged&) = delete;
    Damaged& operator=(const Damaged&) = delete;
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

std::string column_text(sqlite3_stmt* q, int col) {
    const unsigned char* t = sqlite3_column_text(q, col);
    return t != nullptr ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(q, col)) : "";
}

// The one integer a query gives; empty when it fails or gives none.
std::optional<int64_t> single_integer(sqlite3* db, const char* sql) {
    sqlite3_stmt* q = nullptr;
    std::optional<int64_t> v;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW &&
        sqlite3_column_type(q, 0) != SQLITE_NULL)
        v = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    return v;
}

// The rows a prepared query (id, finished_at, host, document, and from
// version 3 on run_uuid, in_store) gives, until the end or the first
// damaged page; false when a damaged page stopped it.
bool take_rows(sqlite3_stmt* q, std::map<int64_t, RunRow>* rows) {
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        RunRow row{sqlite3_column_int64(q, 1), column_text(q, 2), column_text(q, 3), {}};
        if (sqlite3_column_count(q) > 5 && sqlite3_column_type(q, 4) != SQLITE_NULL) {
            row.identity.uuid = column_text(q, 4);
            row.identity.in_store = sqlite3_column_int64(q, 5) != 0;
        }
        (*rows)[sqlite3_column_int64(q, 0)] = row;
    }
    return rc == SQLITE_DONE;
}

bool read_rows(sqlite3* db, const std::string& sql, std::map<int64_t, RunRow>* rows) {
    sqlite3_stmt* q = nullptr;
    const bool whole = sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK && take_rows(q, rows);
    sqlite3_finalize(q);
    return whole;
}

// A run keeps its identifier where the file has one, so that a shared
// store that holds it already does not get it again as another run.
std::string columns_of(sqlite3* db) {
    sqlite3_stmt* q = nullptr;
    const bool v3 = sqlite3_prepare_v2(db, "SELECT run_uuid, in_store FROM runs LIMIT 0", -1, &q, nullptr) == SQLITE_OK;
    sqlite3_finalize(q);
    return v3 ? "SELECT id, finished_at, host, document, run_uuid, in_store FROM runs"
              : "SELECT id, finished_at, host, document FROM runs";
}
// Ids looked up one by one between the rows read from either end.
constexpr int64_t kMostProbes = 100000;

// Every run that can be read: from the first row up to a damaged page, from
// the last row down to one, and the ids between them one by one (a lookup
// descends from the root and may pass beside the damage).
std::map<int64_t, RunRow> readable_runs(sqlite3* db) {
    const std::string columns = columns_of(db);
    std::map<int64_t, RunRow> rows;
    if (read_rows(db, columns + " ORDER BY id", &rows)) return rows;
    const int64_t low = rows.empty() ? 0 : rows.rbegin()->first;
    std::map<int64_t, RunRow> tail;
    read_rows(db, columns + " ORDER BY id DESC", &tail);
    const int64_t high = tail.empty() ? low + kMostProbes : tail.begin()->first;
    rows.insert(tail.begin(), tail.end());
    sqlite3_stmt* one = nullptr;
    if (sqlite3_prepare_v2(db, (columns + " WHERE id = ?").c_str(), -1, &one, nullptr) == SQLITE_OK) {
        for (int64_t id = low + 1; id < high && id - low <= kMostProbes; ++id) {
            sqlite3_reset(one);
            sqlite3_bind_int64(one, 1, id);
            take_rows(one, &rows);
        }
    }
    sqlite3_finalize(one);
    return rows;
}

void remove_database(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) plat::DeleteFile(path + suffix);
}

}  // namespace

bool reindex_in_place(const std::string& path, int busy_ms, int64_t* runs) {
    Damaged d(path, busy_ms);
    if (d.db() == nullptr || sqlite3_exec(d.db(), "REINDEX", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* q = nullptr;
    bool whole = sqlite3_prepare_v2(d.db(), "PRAGMA quick_check", -1, &q, nullptr) == SQLITE_OK &&
                 sqlite3_step(q) == SQLITE_ROW && column_text(q, 0) == "ok" && sqlite3_step(q) == SQLITE_DONE;
    sqlite3_finalize(q);
    const std::optional<int64_t> count = whole ? single_integer(d.db(), "SELECT count(*) FROM runs") : std::nullopt;
    if (!count) return false;
    *runs = *count;
    return true;
}

int64_t recover_runs(const std::string& from, const std::string& to, int busy_ms) {
    std::map<int64_t, RunRow> rows;
    std::optional<int64_t> lastGiven;
    {
        Damaged d(from, busy_ms);
        if (d.db() == nullptr) return 0;
        rows = readable_runs(d.db());
        lastGiven = single_integer(d.db(), "SELECT seq FROM sqlite_sequence WHERE name = 'runs'");
    }
    if (rows.empty()) return 0;
    remove_database(to);
    int64_t copied = 0;
    {
        StoreError error;
        std::unique_ptr<ResultsStore> store =
            plat::MakePrivateFile(to) ? ResultsStore::open(to, busy_ms, true, &error) : nullptr;
        if (store == nullptr) {
            remove_database(to);
            return 0;
        }
        // A row whose document no longer reads as one is not a run to keep.
        for (const auto& [id, row] : rows)
            if (store->add_recovered_run(id, row.identity, row.document, row.host, row.finished_at, &error)) ++copied;
        if (copied > 0 && lastGiven) store->keep_ids_given(*lastGiven, &error);
    }
    if (copied == 0) remove_database(to);
    return copied;
}

}  // namespace history
