#include "results/run_history.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "common/result_record.h"
#include "history/listing.h"
#include "history/record.h"
#include "history/results_store.h"
#include "plat/data_dir.h"
#include "plat/environment.h"
#include "plat/error.h"
#include "plat/file_replace.h"
#include "results/json_document.h"

std::string history_database_path() {
    const std::string dir = plat::PrivateDataDir("quobrix");
    return dir.empty() ? dir : dir + "/" + history::kDatabaseName;
}

std::string record_run_in_history(const ResultRecord& r) {
    const std::string path = history_database_path();
    if (path.empty())
        return "history: no private data directory can be had (" + plat::ErrorText(plat::GetLastError()) +
               "); this run is not in the history";
    // The run's own end and host; a record made without them (a test's) is
    // stamped now, here.
    const int64_t finished = r.ended_ms > 0 ? r.ended_ms / 1000 : static_cast<int64_t>(std::time(nullptr));
    const history::RecordOutcome out =
        history::record_run(path, result_json_text(r), r.host.empty() ? plat::HostName() : r.host, finished);
    return out.warning;
}

std::vector<std::string> record_finished_runs(const std::vector<ResultRecord>& runs) {
    std::vector<std::string> warnings;
    for (const ResultRecord& r : runs) {
        if (!r.finished) continue;
        const std::string w = record_run_in_history(r);
        if (!w.empty() && std::find(warnings.begin(), warnings.end(), w) == warnings.end()) warnings.push_back(w);
    }
    return warnings;
}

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
    if (!history::is_run_reference(source)) return std::nullopt;
    const std::string path = history_database_path();
    history::StoreError e;
    std::unique_ptr<history::ResultsStore> store;
    if (!path.empty() && plat::ExamineSaveTarget(path) != plat::SaveTarget::Absent)
        store = history::ResultsStore::open(path, history::kBusyTimeoutMs, false, &e);
    const std::optional<int64_t> id = store ? store->resolve(source, &e) : std::nullopt;
    const auto runs = id ? store->runs(&e) : std::nullopt;
    for (const history::StoredRun& r : runs ? *runs : std::vector<history::StoredRun>())
        if (r.id == *id) return r;
    return std::nullopt;
}

}  // namespace

std::string result_source_label(const std::string& source) {
    const std::optional<history::StoredRun> r = referenced_run(source);
    if (!r) return source;
    const std::string name = "run " + std::to_string(r->id) + " of " + history::local_time_text(r->finished_at);
    return source == std::to_string(r->id) ? name : source + ": " + name;
}

std::optional<int64_t> history_run_time(const std::string& source) {
    const std::optional<history::StoredRun> r = referenced_run(source);
    return r ? std::optional<int64_t>(r->finished_at) : std::nullopt;
}
