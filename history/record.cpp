// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/record.h"

#include <cstdio>
#include <memory>

#include "history/repair.h"
#include "history/results_store.h"
#include "plat/data_dir.h"
#include "plat/error.h"
#include "plat/file_replace.h"
#include "plat/files.h"
#include "plat/localtime.h"

namespace history {

// Puts a finished run into the SQLite history and, when the file turns out damaged, tries the
// mildest repair first. record_run drives it: try_record opens the store and adds the run; only a
// Corrupt status leads on to rebuilding the indexes in place and, if that fails, to copying the
// readable runs into a side file, moving the damaged one aside and giving the copy its name. After
// a repair the run is tried once more. What went wrong ends up as text in the outcome's warning.
const char* const kDatabaseName = "results.db";

namespace {

// Resolution is one second, so two calls within a second can give the same text; move_aside adds a
// counter for that.
std::string time_stamp() {
    const plat::LocalTime t = plat::GetLocalTime();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

bool exists(const std::string& path) { return plat::ExamineSaveTarget(path) != plat::SaveTarget::Absent; }

std::string not_recorded(const std::string& path, const StoreError& e, int busy_ms) {
    if (e.status == StoreStatus::Locked) {
        char seconds[32];
        // %g drops trailing zeros: 3000 ms reads "3", 2500 ms reads "2.5".
        std::snprintf(seconds, sizeof seconds, "%g", busy_ms / 1000.0);
        return "history: " + path + " stayed locked by another program for " + seconds +
               " s; this run is not in the history";
    }
    return "history: " + path + " cannot be used (" + e.text + "); this run is not in the history";
}

// "1 run was", "12 runs were".
std::string runs_text(int64_t n) { return n == 1 ? "1 run was" : std::to_string(n) + " runs were"; }

void remove_database(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) plat::DeleteFile(path + suffix);
}

// One attempt: open (creating a private file) and add.
bool try_record(const std::string& path, const std::string& document, const std::string& host, int64_t finished_at,
                int busy_ms, int64_t* id, StoreError* error) {
    if (!plat::MakePrivateFile(path)) {
        // Failed, not Corrupt, so that record_run gives up here instead of starting a repair.
        error->status = StoreStatus::Failed;
        error->text = plat::ErrorText(plat::GetLastError());
        return false;
    }
    // The store is closed when this function returns, so this attempt holds no connection while
    // record_run repairs or renames the file.
    std::unique_ptr<ResultsStore> store = ResultsStore::open(path, busy_ms, true, error);
    return store != nullptr && store->add_run(document, host, finished_at, id, error);
}

}  // namespace

std::string move_aside(const std::string& path) {
    std::string aside = path + ".corrupt-" + time_stamp();
    // The log's name is tested too, since the log is moved to it below. The first name tried after
    // a clash ends in "-2".
    for (int n = 2; exists(aside) || exists(aside + "-wal"); ++n)
        aside = path + ".corrupt-" + time_stamp() + "-" + std::to_string(n);
    // The database goes first: if this fails, its log is still beside it under the matching name.
    if (!plat::RenameFile(path, aside)) return std::string();
    // The log belongs to the damaged file: replayed into a new one it would
    // damage that too. The shared-memory index is rebuilt from the log.
    if (exists(path + "-wal")) plat::RenameFile(path + "-wal", aside + "-wal");
    if (exists(path + "-shm")) plat::DeleteFile(path + "-shm");
    return aside;
}

RecordOutcome record_run(const std::string& path, const std::string& document, const std::string& host,
                         int64_t finished_at, int busy_ms) {
    RecordOutcome out;
    StoreError error;
    if (try_record(path, document, host, finished_at, busy_ms, &out.id, &error)) {
        out.recorded = true;
        return out;
    }
    if (error.status != StoreStatus::Corrupt) {
        out.warning = not_recorded(path, error, busy_ms);
        return out;
    }
    // What SQLite can mend is mended before anything is set aside.
    int64_t kept = 0;
    StoreError again;
    if (reindex_in_place(path, busy_ms, &kept)) {
        out.warning = "history: " + path + " was damaged (" + error.text + "); its indexes were rebuilt and " +
                      runs_text(kept) + " kept";
        out.recorded = try_record(path, document, host, finished_at, busy_ms, &out.id, &again);
        if (!out.recorded) out.warning += "; " + not_recorded(path, again, busy_ms);
        return out;
    }
    const std::string recovered = path + ".recovered";
    // The runs are read before move_aside, while the file and its log still have the names that
    // belong together.
    kept = recover_runs(path, recovered, busy_ms);
    const std::string aside = move_aside(path);
    if (aside.empty()) {
        // Fetched before the cleanup, whose file calls could replace the last error.
        const std::string why = plat::ErrorText(plat::GetLastError());
        if (kept > 0) remove_database(recovered);
        out.warning = "history: " + path + " is damaged (" + error.text + ") and cannot be moved aside (" + why +
                      "); this run is not in the history";
        return out;
    }
    // If the copy cannot take the name, it is dropped and kept goes to 0, so the warning speaks of
    // a new history and not of recovered runs.
    if (kept > 0 && !plat::RenameFile(recovered, path)) {
        remove_database(recovered);
        kept = 0;
    }
    if (kept > 0)
        out.warning = "history: " + path + " was damaged (" + error.text + "); " + runs_text(kept) +
                      " recovered into a new history, and the damaged file is kept as " + aside;
    else
        out.warning = "history: " + path + " was damaged (" + error.text + "); it is kept as " + aside +
                      " and a new history was started";
    out.recorded = try_record(path, document, host, finished_at, busy_ms, &out.id, &again);
    if (!out.recorded) out.warning += "; " + not_recorded(path, again, busy_ms);
    return out;
}

}  // namespace history
