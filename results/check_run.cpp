// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/check_run.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "history/record.h"
#include "history/results_store.h"
#include "history/run_summary.h"
#include "history/shared_store.h"
#include "plat/file_replace.h"
#include "results/regression_check.h"
#include "results/run_history.h"
#include "results/store_link.h"

namespace {

// Both the sections run and the two test options must match, or the figures would not be
// comparable.
bool same_settings(const history::StoredRun& a, const history::RunSummary& b) {
    return a.sections == b.sections && a.multi_threaded == b.multi_threaded && a.long_test == b.long_test;
}

// The summaries of the newest `runs` runs of `host` with the settings of
// `current`, finished before `finished_at`.
std::optional<std::vector<history::RunSummary>> earlier_runs(history::RunStore& store, const std::string& host,
                                                             const history::RunSummary& current, int64_t finished_at,
                                                             int runs, std::string* error) {
    history::StoreError e;
    history::RunQuery q;
    q.host = host;
    auto list = store.list_runs(q, &e);
    // Only a failed listing gives nullopt; an empty vector means that the store was read and held
    // no fitting run.
    if (!list) return *error = e.text, std::nullopt;
    std::vector<history::RunSummary> found;
    for (const history::StoredRun& r : *list) {
        // Tested before the document is fetched, so no more are read than needed. Taking the first
        // matches as the newest relies on the order of list_runs.
        if (static_cast<int>(found.size()) >= runs) break;
        // The >= leaves out the checked run itself, which may already be stored, and others of the
        // same second: for 1000, a run at 1000 is skipped and one at 999 is kept.
        if (r.finished_at >= finished_at || !same_settings(r, current)) continue;
        auto doc = store.run_document(r.id, &e);
        std::string why;
        auto s = doc ? history::summarize_document(*doc, &why) : std::nullopt;
        // A document that cannot be read does not count towards `runs`; an older run takes its
        // place.
        if (s) found.push_back(*s);
    }
    return found;
}

std::unique_ptr<history::ResultsStore> open_local() {
    const std::string path = history_database_path();
    history::StoreError e;
    // Looks for the file before opening it, so a history that does not exist gives null here.
    if (path.empty() || plat::ExamineSaveTarget(path) == plat::SaveTarget::Absent) return nullptr;
    return history::ResultsStore::open(path, history::kBusyTimeoutMs, false, &e);
}

}  // namespace

int check_run(const std::string& document, const std::string& host, int64_t finished_at, int runs) {
    std::string why;
    const std::optional<history::RunSummary> current = history::summarize_document(document, &why);
    if (!current) {
        std::fprintf(stderr, "quobrix: --check: the run cannot be read (%s)\n", why.c_str());
        return 1;
    }
    // Stays empty until some source has been read. A shared store that was read but had no earlier
    // runs sets it to an empty list, and the local history is then not asked.
    std::optional<std::vector<history::RunSummary>> earlier;
    std::string where = "the local history";
    const std::string address = configured_store_address();
    if (!address.empty()) {
        history::StoreError e;
        std::unique_ptr<history::SharedStore> store = history::SharedStore::open(address, &e);
        if (store) {
            where = "the store";
            earlier = earlier_runs(*store, host, *current, finished_at, runs, &why);
        }
        // Reached both when the store did not open, where e holds the reason, and when its listing
        // failed, where why does.
        if (!earlier)
            std::fprintf(stderr, "warning: store: %s: %s; --check compares with the local history\n", address.c_str(),
                         store ? why.c_str() : e.text.c_str());
    }
    if (!earlier) {
        where = "the local history";
        std::unique_ptr<history::ResultsStore> local = open_local();
        // Without a local history the list is empty rather than nullopt, so that is no error.
        earlier = local ? earlier_runs(*local, host, *current, finished_at, runs, &why)
                        : std::optional<std::vector<history::RunSummary>>(std::vector<history::RunSummary>());
    }
    if (!earlier) {
        std::fprintf(stderr, "quobrix: --check: %s cannot be read (%s)\n", where.c_str(), why.c_str());
        return 1;
    }
    const CheckOutcome out = check_against_earlier(*current, *earlier);
    // A note ends the check with status 0 before the regressions are looked at.
    if (!out.note.empty()) {
        std::fprintf(stderr, "note: check: %s (in %s): nothing was checked\n", out.note.c_str(), where.c_str());
        return 0;
    }
    for (const std::string& r : out.regressions) std::fprintf(stderr, "quobrix: check: %s\n", r.c_str());
    if (!out.regressions.empty()) return kCheckRegressionStatus;
    std::fprintf(stderr, "check: no figure fell below this machine's %zu earlier runs (in %s)\n", earlier->size(),
                 where.c_str());
    return 0;
}

int check_stored_run(const std::string& reference, int runs) {
    // A null at one step leaves the later ones empty, so the single test below covers a missing
    // history, an unknown reference and a failed read.
    std::unique_ptr<history::ResultsStore> local = open_local();
    history::StoreError e;
    const std::optional<int64_t> id = local ? local->resolve(reference, &e) : std::nullopt;
    const auto list = id ? local->runs(&e) : std::nullopt;
    const auto document = id ? local->document(*id, &e) : std::nullopt;
    if (!list || !document) {
        std::fprintf(stderr, "quobrix: --check %s: no such run in the history\n", reference.c_str());
        return 1;
    }
    // Host and finishing time come from the stored row, so the run is judged only against those
    // before it, even when newer ones exist.
    for (const history::StoredRun& r : *list)
        if (r.id == *id) return check_run(*document, r.host, r.finished_at, runs);
    return 1;
}
