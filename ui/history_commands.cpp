/*
 * Adds runs to the history database, finds stored runs by reference and carries out the batch
 * history command. Every database access starts from history_database_path(), whose empty result
 * means there is nowhere to keep a history and is tested before a store is opened. Recording turns
 * a ResultRecord into JSON text and hands back a warning, empty when there is nothing to tell.
 * Lookups check that the database exists, resolve the reference to an id and only then fetch, so a
 * missing history reads as a missing run. The batch command reports on stderr and returns an exit
 * status, while the lookups return nullopt.
 */
#include "ui/history_commands.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "common/result_record.h"
#include "common/run_stop.h"
#include "core/driver.h"
#include "history/listing.h"
#include "history/record.h"
#include "history/results_store.h"
#include "plat/data_dir.h"
#include "plat/environment.h"
#include "plat/error.h"
#include "plat/file_replace.h"
#include "plat/msgbox.h"
#include "ui/batch_options.h"
#include "ui/result_json.h"

// While this is false, record_window_run() returns at once; record_finished_runs() does not
// consult it.
bool window_records_history = true;

// An empty directory is passed on as an empty path; adding the file name to it would point at the
// root of the file system.
std::string history_database_path() {
    const std::string dir = plat::PrivateDataDir("quobrix");
    return dir.empty() ? dir : dir + "/" + history::kDatabaseName;
}

// Returns the text to show the user, empty when there is none. The time stored with the run is
// taken here, at the moment of recording, and not from the record.
std::string record_run_in_history(const ResultRecord& r) {
    const std::string path = history_database_path();
    if (path.empty())
        return "history: no private data directory can be had (" + plat::ErrorText(plat::GetLastError()) +
               "); this run is not in the history";
    const history::RecordOutcome out = history::record_run(path, result_json_text(r), plat::HostName(),
                                                           static_cast<int64_t>(std::time(nullptr)));
    return out.warning;
}

// Unlike record_window_run(), this leaves out each run that did not finish.
std::vector<std::string> record_finished_runs(const std::vector<ResultRecord>& runs) {
    std::vector<std::string> warnings;
    for (const ResultRecord& r : runs) {
        if (!r.finished) continue;
        const std::string w = record_run_in_history(r);
        // One cause often hits all runs of a batch, so a text already collected is not added
        // again: three runs with the same warning give one entry.
        if (!w.empty() && std::find(warnings.begin(), warnings.end(), w) == warnings.end()) warnings.push_back(w);
    }
    return warnings;
}

void record_window_run() {
    // A run the user stopped is kept too, as not finished.
    if (!window_records_history || (!run_finished && run_stop_requested == 0)) return;
    const std::string warning = record_run_in_history(result_record);
    if (!warning.empty()) plat::MessageBox(nullptr, warning, "History", plat::Icon::Exclamation);
}

namespace {

int fail(const std::string& what, const history::StoreError& e) {
    std::fprintf(stderr, "quobrix: %s: %s\n", what.c_str(), e.text.c_str());
    return 1;
}

// Turns the reference into an id, then deletes by id. Returns the exit status: 0 only when a run
// was really removed.
int delete_run(history::ResultsStore& store, const std::string& path, const std::string& reference) {
    history::StoreError e;
    std::optional<int64_t> id = store.resolve(reference, &e);
    // The status is tested and not the id, because a reference that matches nothing gives no id
    // without being an error; that case is reported further down.
    if (e.status != history::StoreStatus::Ok) return fail(path, e);
    bool found = false;
    // Without an id nothing is called and found stays false, so an unknown reference and a run
    // that vanished in between end in the same message. Past that test *id is certain to hold a
    // value.
    if (id && !store.delete_run(*id, &found, &e)) return fail(path, e);
    if (!found) {
        std::fprintf(stderr, "quobrix: --delete %s: no such run in %s\n", reference.c_str(), path.c_str());
        return 1;
    }
    std::printf("run %lld removed from the history\n", static_cast<long long>(*id));
    return 0;
}

}  // namespace

// Returns the stored JSON text of one run. On nullopt *error says why, with a store error told
// apart from a run that is not there.
std::optional<std::string> history_document(const std::string& reference, std::string* error) {
    const std::string path = history_database_path();
    if (path.empty()) {
        *error = "no private data directory: " + plat::ErrorText(plat::GetLastError());
        return std::nullopt;
    }
    history::StoreError e;
    std::unique_ptr<history::ResultsStore> store;
    if (plat::ExamineSaveTarget(path) != plat::SaveTarget::Absent)
        store = history::ResultsStore::open(path, history::kBusyTimeoutMs, false, &e);
    // Each step runs only if the one before gave a value, so e still holds the error of the step
    // that failed.
    std::optional<int64_t> id = store ? store->resolve(reference, &e) : std::nullopt;
    std::optional<std::string> document = id ? store->document(*id, &e) : std::nullopt;
    if (e.status != history::StoreStatus::Ok)
        *error = path + ": " + e.text;
    else if (!document)
        *error = "no such run in the history (" + path + ")";
    return document;
}

namespace {

// The run a reference names, as the list shows it.
std::optional<history::StoredRun> referenced_run(const std::string& source) {
    // Text that does not have the form of a run reference, such as a file name, ends here without
    // the database being opened.
    if (!history::is_run_reference(source)) return std::nullopt;
    const std::string path = history_database_path();
    history::StoreError e;
    std::unique_ptr<history::ResultsStore> store;
    if (!path.empty() && plat::ExamineSaveTarget(path) != plat::SaveTarget::Absent)
        store = history::ResultsStore::open(path, history::kBusyTimeoutMs, false, &e);
    const std::optional<int64_t> id = store ? store->resolve(source, &e) : std::nullopt;
    const auto runs = id ? store->runs(&e) : std::nullopt;
    // When runs is empty the loop walks an empty temporary vector, so *id is read only if an id
    // was found. The range-for keeps the temporary alive until the loop ends.
    for (const history::StoredRun& r : runs ? *runs : std::vector<history::StoredRun>())
        if (r.id == *id) return r;
    return std::nullopt;
}

}  // namespace

// A source that names no stored run is returned unchanged. For run 12, the source "12" gives "run
// 12 of <time>", and any other reference to it is kept in front: "<reference>: run 12 of <time>".
std::string result_source_label(const std::string& source) {
    const std::optional<history::StoredRun> r = referenced_run(source);
    if (!r) return source;
    const std::string name = "run " + std::to_string(r->id) + " of " + history::local_time_text(r->finished_at);
    return source == std::to_string(r->id) ? name : source + ": " + name;
}

// Does the same lookup as result_source_label(), so a source that is not a stored run has no time.
std::optional<int64_t> history_run_time(const std::string& source) {
    const std::optional<history::StoredRun> r = referenced_run(source);
    return r ? std::optional<int64_t>(r->finished_at) : std::nullopt;
}

// Lists the history or deletes one run from it; the result is the exit status of the program, 0 or
// 1.
int history_command(const BatchOptions& o) {
    const std::string path = history_database_path();
    if (path.empty()) {
        std::fprintf(stderr, "quobrix: no private data directory: %s\n", plat::ErrorText(plat::GetLastError()).c_str());
        return 1;
    }
    // Listing an empty history makes no database.
    const bool present = plat::ExamineSaveTarget(path) != plat::SaveTarget::Absent;
    // Only a listing stops here. A deletion goes on even without a database, so that the user is
    // told the run does not exist.
    if (!present && o.deleteRun.empty()) {
        std::fputs(o.historyJson ? history::listing_json({}).c_str() : history::listing_text({}).c_str(), stdout);
        return 0;
    }
    if (!plat::MakePrivateFile(path)) {
        std::fprintf(stderr, "quobrix: %s: %s\n", path.c_str(), plat::ErrorText(plat::GetLastError()).c_str());
        return 1;
    }
    history::StoreError e;
    std::unique_ptr<history::ResultsStore> store = history::ResultsStore::open(path, history::kBusyTimeoutMs, true, &e);
    if (!store) return fail(path, e);
    // Deletion comes before listing: when a run to delete is named, no list is printed and the
    // JSON choice has no effect.
    if (!o.deleteRun.empty()) return delete_run(*store, path, o.deleteRun);
    std::optional<std::vector<history::StoredRun>> runs = store->runs(&e);
    if (!runs) return fail(path, e);
    std::fputs(o.historyJson ? history::listing_json(*runs).c_str() : history::listing_text(*runs).c_str(), stdout);
    return 0;
}
