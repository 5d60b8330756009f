// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/shared_store.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "history/pg_connection.h"
#include "history/run_summary.h"
#include "history/schema.h"

namespace history {

namespace {

using json = nlohmann::json;

// An empty figure becomes an SQL NULL, not 0. Seventeen significant digits are enough to read the
// same double back: 0.1 is sent as "0.10000000000000001".
PgValue number_text(const std::optional<double>& v) {
    if (!v) return std::nullopt;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", *v);
    return std::string(buf);
}

PgValue text_of(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Takes only whole numbers from 0 up. A document's -1, 8.5 or "8" gives NULL, so the integer casts
// in put_run never meet such a text.
PgValue count_of(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
    return std::to_string(it->get<uint64_t>());
}

// Keeps NULL apart from 0, unlike integer() below, which turns NULL into 0; columns where the
// difference matters go through this or optional_integer.
std::optional<double> real(const PgValue& v) {
    if (!v) return std::nullopt;
    return std::strtod(v->c_str(), nullptr);
}

int64_t integer(const PgValue& v) { return v ? std::strtoll(v->c_str(), nullptr, 10) : 0; }

// The machine's row from the document's system block.
std::vector<PgValue> machine_of(const std::string& host, const json& doc) {
    // A document without a system block still gives a row: the host, with NULL in the other five
    // places. The order is that of $1 to $6 in put_run's machine statements.
    const json system = doc.is_object() ? doc.value("system", json()) : json();
    return {host,
            text_of(system, "cpu_model"),
            count_of(system, "logical_cores"),
            count_of(system, "memory_bytes"),
            text_of(system, "kernel"),
            text_of(system, "distribution")};
}

// Always returns false, so that a failing step can end with `return rollback(...)`. The error of
// the ROLLBACK itself is dropped, which leaves the caller's `*error` with the first cause; a
// connection no longer usable is not asked.
bool rollback(PgConnection& db) {
    StoreError ignored;
    if (db.usable()) db.exec_script("ROLLBACK", &ignored);
    return false;
}

// stored_run reads these by position, so a column added or moved here must be added or moved there
// too; list_runs and machines both select through this list.
const char* const kRunColumns =
    "id, finished_at, host, sections, multi_threaded, long_test, overall, integer_mark, fpu_mark, disk_mark,"
    " video_mark, warnings";

// The run in the row's columns from `at` on, in the order of kRunColumns.
StoredRun stored_run(const PgRow& row, size_t at = 0) {
    // The row must hold twelve columns from `at` on. list_runs starts at 0, machines at 4, after
    // its own four columns.
    StoredRun r;
    r.id = integer(row[at]);
    r.finished_at = integer(row[at + 1]);
    r.host = row[at + 2].value_or("");
    r.sections = row[at + 3].value_or("");
    r.multi_threaded = integer(row[at + 4]) != 0;
    r.long_test = integer(row[at + 5]) != 0;
    r.overall = real(row[at + 6]);
    r.integer_mark = real(row[at + 7]);
    r.fpu_mark = real(row[at + 8]);
    r.disk_mark = real(row[at + 9]);
    r.video_mark = real(row[at + 10]);
    r.warnings = static_cast<int>(integer(row[at + 11]));
    return r;
}

std::optional<int64_t> optional_integer(const PgValue& v) {
    return v ? std::optional<int64_t>(integer(v)) : std::nullopt;
}

}  // namespace

SharedStore::SharedStore(std::unique_ptr<PgConnection> c) : db_(std::move(c)) {}
// Defined here, where PgConnection is a complete type, since the unique_ptr member must be able to
// delete it.
SharedStore::~SharedStore() = default;

std::unique_ptr<SharedStore> SharedStore::open(const std::string& address, StoreError* error, int connect_ms,
                                               int statement_ms) {
    std::unique_ptr<PgConnection> c = PgConnection::connect(address, connect_ms, statement_ms, error);
    if (!c) return nullptr;
    // The constructor is private, which make_unique could not call.
    std::unique_ptr<SharedStore> store(new SharedStore(std::move(c)));
    // Returning here destroys the store and its connection with it.
    if (!store->migrate(error)) return nullptr;
    return store;
}

bool SharedStore::migrate(StoreError* error) {
    // The version is read without a lock; only a store that needs a step
    // is locked, so that of two programs migrating at once one waits and
    // then finds the work done.
    auto version = [&](StoreError* e) -> int {
        // The SQLSTATE tells a store without tables (version 0) from a failed query (-1). A
        // version table without a row also counts as 0.
        std::string state;
        auto rows = db_->exec("SELECT version FROM quobrix_schema", {}, e, &state);
        if (!rows) return state == "42P01" ? 0 : -1;  // no such table: a new store
        return rows->empty() ? 0 : static_cast<int>(integer((*rows)[0][0]));
    };
    auto newer = [&](int v) {
        error->status = StoreStatus::Newer;
        error->text = "the store's schema version " + std::to_string(v) + " is newer than this program's " +
                      std::to_string(kSchemaVersion);
        return false;
    };
    // The first look has an error of its own, since on a new store the missing table is expected
    // and must not show in the caller's `*error`.
    StoreError probe;
    int v = version(&probe);
    if (v == kSchemaVersion) return true;
    if (v > kSchemaVersion) return newer(v);
    if (v < 0) return *error = probe, false;
    // The lock lasts until the transaction ends, by COMMIT or ROLLBACK. Creating the version table
    // here also matters for the next read: a query on a missing table would abort the whole
    // PostgreSQL transaction.
    if (!db_->exec_script("BEGIN; SELECT pg_advisory_xact_lock(7193001);"
                          "CREATE TABLE IF NOT EXISTS quobrix_schema (version INTEGER NOT NULL)",
                          error))
        return rollback(*db_);
    // Read again under the lock, because another program may have migrated the store while this
    // one waited. If it did, the loop below has no step left to run.
    v = version(error);
    if (v < 0) return rollback(*db_);
    if (v > kSchemaVersion) return rollback(*db_), newer(v);
    // A store of version 1 starts with kMigrations[1]; a new one starts with kMigrations[0].
    for (int step = v; step < kSchemaVersion; ++step)
        if (!db_->exec_script(kMigrations[step].postgres, error)) return rollback(*db_);
    // Delete and insert leave exactly one row, whatever was there. The COMMIT is in the same
    // script, so the steps and the new version number take effect together or not at all.
    const std::string set = "DELETE FROM quobrix_schema; INSERT INTO quobrix_schema VALUES (" +
                            std::to_string(kSchemaVersion) + "); COMMIT";
    return db_->exec_script(set, error) || rollback(*db_);
}

bool SharedStore::put_run(const WaitingRun& run, bool* added, StoreError* error) {
    std::string why;
    // A text that does not parse gives a discarded value, which summarize_document refuses as no
    // object. This happens before BEGIN, so a bad document never opens a transaction.
    const json doc = json::parse(run.document, nullptr, false);
    std::optional<RunSummary> s = summarize_document(doc, &why);
    if (!s) {
        error->status = StoreStatus::Failed;
        error->text = why;
        return false;
    }
    *added = false;
    if (!db_->exec_script("BEGIN", error)) return false;
    const std::vector<PgValue> machine = machine_of(run.host, doc);
    // Yields the machine's id whether or not its row exists. A new row comes back through `new`;
    // the second SELECT sees the table as it was before the insert, so it does not return that row
    // again. IS NOT DISTINCT FROM lets NULL match NULL: with a plain =, a machine of unknown
    // processor would never be found.
    auto machine_id = db_->exec(
        "WITH new AS (INSERT INTO machines (host, processor, cores, memory_bytes, kernel, distribution)"
        " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING id)"
        " SELECT id FROM new UNION ALL SELECT id FROM machines WHERE host = $1 AND processor IS NOT DISTINCT FROM $2"
        " AND cores IS NOT DISTINCT FROM $3::integer AND memory_bytes IS NOT DISTINCT FROM $4::bigint"
        " AND kernel IS NOT DISTINCT FROM $5 AND distribution IS NOT DISTINCT FROM $6",
        machine, error);
    if (!machine_id) return rollback(*db_);
    if (machine_id->empty()) {
        // Another program's row of the same machine is not yet committed:
        // this transaction waited for it, so the next look finds it.
        machine_id = db_->exec("SELECT id FROM machines WHERE host = $1 AND processor IS NOT DISTINCT FROM $2"
                               " AND cores IS NOT DISTINCT FROM $3::integer AND memory_bytes IS NOT DISTINCT FROM"
                               " $4::bigint AND kernel IS NOT DISTINCT FROM $5 AND distribution IS NOT DISTINCT FROM $6",
                               machine, error);
        if (!machine_id || machine_id->empty()) {
            // A failed statement has its error already; only an empty answer needs a text here.
            if (machine_id) error->status = StoreStatus::Failed, error->text = "the machine's row was not found";
            return rollback(*db_);
        }
    }
    // The conflict on run_uuid makes sending a run twice harmless: the second insert does nothing
    // and returns no row.
    auto row = db_->exec(
        "INSERT INTO runs (run_uuid, machine_id, finished_at, host, sections, multi_threaded, long_test, overall,"
        " integer_mark, fpu_mark, disk_mark, video_mark, warnings, document)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)"
        " ON CONFLICT (run_uuid) DO NOTHING RETURNING id",
        {run.uuid, (*machine_id)[0][0], std::to_string(run.finished_at), run.host, s->sections,
         std::string(s->multi_threaded ? "1" : "0"), std::string(s->long_test ? "1" : "0"), number_text(s->overall),
         number_text(s->integer_mark), number_text(s->fpu_mark), number_text(s->disk_mark),
         number_text(s->video_mark), std::to_string(s->warnings), run.document},
        error);
    if (!row) return rollback(*db_);
    // Success with `*added` still false. The tests are skipped because they went in with the run
    // the first time.
    if (row->empty()) return db_->exec_script("COMMIT", error) || rollback(*db_);  // stored before
    // The tests share the run's transaction, so one failed insert takes the run back as well and
    // no run is left with part of its figures. The half width is not among the columns; it remains
    // in the document.
    for (const TestFigures& t : s->tests)
        if (!db_->exec("INSERT INTO run_tests (run_id, section, position, name, rate, score)"
                       " VALUES ($1, $2, $3, $4, $5, $6)",
                       {(*row)[0][0], std::string(t.section), std::to_string(t.position), t.name, number_text(t.rate),
                        number_text(t.score)},
                       error))
            return rollback(*db_);
    // `*added` becomes true only after the commit, when the run is really in the store.
    if (!db_->exec_script("COMMIT", error)) return rollback(*db_);
    *added = true;
    return true;
}

std::optional<std::vector<StoredRun>> SharedStore::list_runs(const RunQuery& query, StoreError* error) {
    // A NULL $1 switches the host condition off. The newest run is the one with the highest id,
    // the last to be stored, which need not be the last to finish.
    std::string sql = std::string("SELECT ") + kRunColumns + " FROM runs WHERE ($1::text IS NULL OR host = $1)" +
                      " AND finished_at >= $2 ORDER BY id DESC";
    // A limit of 0 or less adds no clause and lists every matching run.
    if (query.limit > 0) sql += " LIMIT " + std::to_string(query.limit);
    auto rows = db_->exec(sql, {query.host.empty() ? PgValue() : PgValue(query.host), std::to_string(query.since)},
                          error);
    if (!rows) return std::nullopt;
    std::vector<StoredRun> list;
    for (const PgRow& r : *rows) list.push_back(stored_run(r));
    return list;
}

std::optional<int64_t> SharedStore::find_run(const std::string& host, const std::string& reference,
                                             StoreError* error) {
    // At most 18 characters keep an id within 64 bits: the largest, eighteen nines, is below the
    // limit of about 9.2e18. A refused reference returns empty without touching `*error`.
    if (!is_run_reference(reference) || reference.size() > 18) return std::nullopt;
    const PgValue h = host.empty() ? PgValue() : PgValue(host);
    std::optional<std::vector<PgRow>> rows;
    // Digits name an id, which must also belong to the host if one is given. The other forms count
    // back among that host's runs alone: "@last" skips 0 rows and "@-2" skips 2, giving the third
    // newest.
    if (reference[0] != '@')
        rows = db_->exec("SELECT id FROM runs WHERE id = $2 AND ($1::text IS NULL OR host = $1)", {h, reference}, error);
    else
        rows = db_->exec("SELECT id FROM runs WHERE ($1::text IS NULL OR host = $1) ORDER BY id DESC LIMIT 1 OFFSET $2",
                         {h, reference == "@last" ? std::string("0") : reference.substr(2)}, error);
    // Empty both for a failed query and for no such run; only the first has filled `*error`.
    if (!rows || rows->empty()) return std::nullopt;
    return integer((*rows)[0][0]);
}

std::optional<std::string> SharedStore::run_document(int64_t id, StoreError* error) {
    auto rows = db_->exec("SELECT document FROM runs WHERE id = $1", {std::to_string(id)}, error);
    // An unknown id also returns empty, without an error.
    if (!rows || rows->empty()) return std::nullopt;
    return (*rows)[0][0];
}

std::optional<std::vector<MachineRuns>> SharedStore::machines(const std::string& processor_part, int runs_per_host,
                                                              StoreError* error) {
    // Each host's newest runs through runs_by_host, backwards from its
    // latest: the work grows with the hosts and the runs shown, not with
    // the runs stored.
    const std::string sql =
        std::string("WITH latest AS (SELECT l.host, l.machine_id FROM (SELECT DISTINCT host FROM machines) h"
                    " CROSS JOIN LATERAL (SELECT host, machine_id FROM runs WHERE runs.host = h.host"
                    " ORDER BY id DESC LIMIT 1) l),"
                    " chosen AS (SELECT latest.host, m.processor, m.cores, m.memory_bytes FROM latest"
                    " JOIN machines m ON m.id = latest.machine_id"
                    " WHERE $1::text IS NULL OR strpos(lower(coalesce(m.processor, '')), lower($1)) > 0)"
                    " SELECT chosen.host, chosen.processor, chosen.cores, chosen.memory_bytes, r.* FROM chosen"
                    " CROSS JOIN LATERAL (SELECT ") +
        kRunColumns + " FROM runs WHERE runs.host = chosen.host ORDER BY id DESC LIMIT $2) r" +
        " ORDER BY chosen.host COLLATE \"C\", r.id DESC";
    // At least one run is asked for: LIMIT 0 would give no rows, and the hosts would vanish from
    // the answer with their runs.
    auto rows = db_->exec(sql, {processor_part.empty() ? PgValue() : PgValue(processor_part),
                                std::to_string(std::max(1, runs_per_host))},
                          error);
    if (!rows) return std::nullopt;
    std::vector<MachineRuns> list;
    for (const PgRow& row : *rows) {
        // The rows come sorted by host, so a new entry starts wherever the host differs from the
        // last one's. Rows for a, a, b give two entries, with two runs and one; without that order
        // a host could appear twice.
        if (list.empty() || list.back().host != row[0].value_or(""))
            list.push_back({row[0].value_or(""), row[1], optional_integer(row[2]), optional_integer(row[3]), {}});
        // Columns 0 to 3 describe the machine and repeat on each of the host's rows; the run
        // begins at 4.
        list.back().runs.push_back(stored_run(row, 4));
    }
    return list;
}

}  // namespace history
