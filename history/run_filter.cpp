#include "history/run_filter.h"

#include "history/listing.h"

namespace history {

namespace {

// "YYYY-MM-DDTHH:MM" with a blank, as local_time_text writes it.
std::string normalized(std::string t) {
    if (t.size() > 10 && t[10] == 'T') t[10] = ' ';
    return t;
}

}  // namespace

std::vector<StoredRun> filter_runs(const std::vector<StoredRun>& runs, const RunFilter& filter) {
    const std::string since = normalized(filter.since);
    std::vector<StoredRun> kept;
    for (const StoredRun& r : runs) {
        if (filter.limit != 0 && kept.size() >= filter.limit) break;
        if (!filter.host.empty() && r.host != filter.host) continue;
        // Both texts in one layout: they compare as the times they name.
        if (!since.empty() && local_time_text(r.finished_at).substr(0, since.size()) < since) continue;
        kept.push_back(r);
    }
    return kept;
}

}  // namespace history
