// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history_option.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/listing.h"
#include "history/record.h"
#include "history/results_store.h"
#include "plat/data_dir.h"
#include "plat/error.h"
#include "plat/file_replace.h"
#include "results/run_history.h"
#include "ui/batch_options.h"

namespace {

// Gives back 1 so that callers can print the error and return the exit status in one statement.
int fail(const std::string& what, const history::StoreError& e) {
    std::fprintf(stderr, "quobrix: %s: %s\n", what.c_str(), e.text.c_str());
    return 1;
}

// Looks the reference up first, as the store deletes by id, and prints the id that went, which may
// be spelled differently from the reference given.
int delete_run(history::ResultsStore& store, const std::string& path, const std::string& reference) {
    history::StoreError e;
    std::optional<int64_t> id = store.resolve(reference, &e);
    // No id with an Ok status means that nothing matched; it falls through to the "no such run"
    // message, since found is still false.
    if (e.status != history::StoreStatus::Ok) return fail(path, e);
    bool found = false;
    if (id && !store.delete_run(*id, &found, &e)) return fail(path, e);
    if (!found) {
        std::fprintf(stderr, "quobrix: --delete %s: no such run in %s\n", reference.c_str(), path.c_str());
        return 1;
    }
    std::printf("run %lld removed from the history\n", static_cast<long long>(*id));
    return 0;
}

}  // namespace

// Carries the three filters over unchanged. Only the listing uses them; a deletion goes by its
// reference alone.
history::RunQuery history_query(const BatchOptions& o) {
    history::RunQuery q;
    q.host = o.historyHost;
    q.since = o.historySince;
    q.limit = o.historyLimit;
    return q;
}

// Returns 0 after a list, even an empty one, or a deletion, and 1 after any failure, which is told
// on stderr so that stdout carries only the result.
int history_command(const BatchOptions& o) {
    const std::string path = history_database_path();
    if (path.empty()) {
        std::fprintf(stderr, "quobrix: no private data directory: %s\n", plat::ErrorText(plat::GetLastError()).c_str());
        return 1;
    }
    // Listing an empty history makes no database.
    const bool present = plat::ExamineSaveTarget(path) != plat::SaveTarget::Absent;
    // With a run to delete this shortcut is not taken, so the missing run is reported instead of
    // an empty list.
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
    // A deletion ends the command here, and no list follows it.
    if (!o.deleteRun.empty()) return delete_run(*store, path, o.deleteRun);
    std::optional<std::vector<history::StoredRun>> runs = store->list_runs(history_query(o), &e);
    if (!runs) return fail(path, e);
    std::fputs(o.historyJson ? history::listing_json(*runs).c_str() : history::listing_text(*runs).c_str(), stdout);
    return 0;
}
