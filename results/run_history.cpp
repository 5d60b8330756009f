// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_history.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "common/result_record.h"
#include "history/listing.h"
#include "history/record.h"
#include "history/results_store.h"
#include "history/shared_store.h"
#include "plat/data_dir.h"
#include "plat/environment.h"
#include "plat/error.h"
#include "plat/file_replace.h"
#include "results/json_document.h"
#include "results/store_link.h"

// Carries finished runs into a results database and finds stored runs again from a textual
// reference. Recording goes from record_finished_runs through record_run_in_history to
// history::record_run, and at least one success leads to a single send_runs_to_store. Reading
// starts in store_of, which turns a reference into an open local or shared store behind the
// RunStore interface; find_run then gives the id by which the document or the list entry is
// fetched. Problems travel as text: returned warnings when recording, `*error` when reading.
std::string history_database_path() {
    const std::string dir = plat::PrivateDataDir("quobrix");
    // An empty directory is passed on as it is, so that callers can test for it; appending the
    // name would give a path in the file system's root.
    return dir.empty() ? dir : dir + "/" + history::kDatabaseName;
}

std::string record_run_in_history(const ResultRecord& r) {
    const std::string path = history_database_path();
    // The message reads the last error that history_database_path left, so no call that could
    // change it may come in between.
    if (path.empty())
        return "history: no private data directory can be had (" + plat::ErrorText(plat::GetLastError()) +
               "); this run is not in the history";
    const history::RecordOutcome out =
        history::record_run(path, result_json_text(r), run_host(r), run_finished_at(r));
    return out.warning;
}

// The run's own end and host; a record made without them (a test's) is
// stamped now, here.
int64_t run_finished_at(const ResultRecord& r) {
    // Milliseconds become whole seconds with the fraction dropped: 1999 gives 1. Zero or less
    // counts as no end time.
    return r.ended_ms > 0 ? r.ended_ms / 1000 : static_cast<int64_t>(std::time(nullptr));
}

std::string run_host(const ResultRecord& r) { return r.host.empty() ? plat::HostName() : r.host; }

std::vector<std::string> record_finished_runs(const std::vector<ResultRecord>& runs) {
    std::vector<std::string> warnings;
    auto add = [&](const std::string& w) {
        // Drops repeats but keeps the order of first appearance: three runs failing with the same
        // text give one warning.
        if (!w.empty() && std::find(warnings.begin(), warnings.end(), w) == warnings.end()) warnings.push_back(w);
    };
    bool recorded = false;
    for (const ResultRecord& r : runs) {
        if (!r.finished) continue;
        const std::string w = record_run_in_history(r);
        // One recorded run is enough to send; a failure neither clears this nor stops the runs
        // after it.
        recorded = recorded || w.empty();
        add(w);
    }
    // The history is the store's outbox: what it holds goes on from there.
    if (recorded) add(send_runs_to_store());
    return warnings;
}

namespace {

// Where a reference's run lies: the local history for "17", "@last",
// "@-1"; the shared store for "HOST:17", "HOST:@last". `*host` and
// `*reference` get the parts; nullptr with `*error` set when it cannot be
// had (or, for `*error` left empty, when the history holds no runs).
std::unique_ptr<history::RunStore> store_of(const std::string& source, std::string* host, std::string* reference,
                                            std::string* error) {
    history::StoreError e;
    if (history::is_store_reference(source)) {
        // Splits at the last colon, so a host that has colons itself stays whole: "a:b:17" gives
        // "a:b" and "17".
        const size_t colon = source.rfind(':');
        *host = source.substr(0, colon);
        *reference = source.substr(colon + 1);
        const std::string address = configured_store_address();
        if (address.empty()) {
            *error = "a run of the shared store (HOST:" + *reference + ") needs --store or QUOBRIX_STORE";
            return nullptr;
        }
        std::unique_ptr<history::SharedStore> store = history::SharedStore::open(address, &e);
        if (!store) *error = "store: " + address + ": " + e.text;
        return store;
    }
    // An empty host stands for the local history in the find_run and list_runs calls that follow.
    host->clear();
    *reference = source;
    const std::string path = history_database_path();
    if (path.empty()) {
        *error = "no private data directory: " + plat::ErrorText(plat::GetLastError());
        return nullptr;
    }
    // Returns null with `*error` still empty, which callers take as "no runs yet" and not as a
    // failure to open.
    if (plat::ExamineSaveTarget(path) == plat::SaveTarget::Absent) return nullptr;
    std::unique_ptr<history::ResultsStore> store = history::ResultsStore::open(path, history::kBusyTimeoutMs, false, &e);
    if (!store) *error = path + ": " + e.text;
    return store;
}

std::string where(const std::string& source) {
    return history::is_store_reference(source) ? "the shared store" : "the history (" + history_database_path() + ")";
}

}  // namespace

std::optional<std::string> history_document(const std::string& source, std::string* error) {
    std::string host, reference;
    error->clear();
    std::unique_ptr<history::RunStore> store = store_of(source, &host, &reference, error);
    // A null store without an error goes on: no id and no document follow, and the message becomes
    // "no such run in ...".
    if (!store && !error->empty()) return std::nullopt;
    history::StoreError e;
    std::optional<int64_t> id = store ? store->find_run(host, reference, &e) : std::nullopt;
    std::optional<std::string> document = id ? store->run_document(*id, &e) : std::nullopt;
    // A store failure is reported ahead of a missing document, since the failure may be why there
    // is none.
    if (e.status != history::StoreStatus::Ok)
        *error = where(source) + ": " + e.text;
    else if (!document)
        *error = "no such run in " + where(source);
    return document;
}

namespace {

// The run a reference names, as the list shows it.
std::optional<history::StoredRun> referenced_run(const std::string& source) {
    // A file path ends here, before any store is opened for it.
    if (!history::is_run_reference(source) && !history::is_store_reference(source)) return std::nullopt;
    std::string host, reference, error;
    std::unique_ptr<history::RunStore> store = store_of(source, &host, &reference, &error);
    history::StoreError e;
    const std::optional<int64_t> id = store ? store->find_run(host, reference, &e) : std::nullopt;
    history::RunQuery q;
    q.host = host;
    const auto runs = id ? store->list_runs(q, &e) : std::nullopt;
    // The conditional yields a vector by value, which the range-for keeps alive for the whole
    // loop; it is empty when there is no id or the listing failed.
    for (const history::StoredRun& r : runs ? *runs : std::vector<history::StoredRun>())
        if (r.id == *id) return r;
    return std::nullopt;
}

}  // namespace

std::string result_source_label(const std::string& source) {
    const std::optional<history::StoredRun> r = referenced_run(source);
    // Files and references that cannot be resolved keep their own text as the label; the error is
    // not passed on.
    if (!r) return source;
    const std::string name = "run " + std::to_string(r->id) + " of " + history::local_time_text(r->finished_at);
    // A bare id is not said twice: "5" becomes "run 5 of ...", while "@last" becomes "@last: run 5
    // of ...".
    return source == std::to_string(r->id) ? name : source + ": " + name;
}

// Looks the reference up afresh, opening the store again, and shares no result with
// result_source_label.
std::optional<int64_t> history_run_time(const std::string& source) {
    const std::optional<history::StoredRun> r = referenced_run(source);
    return r ? std::optional<int64_t>(r->finished_at) : std::nullopt;
}
