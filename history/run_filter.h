// Which runs --history lists: those of one host, those since a date, the
// newest N of them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "history/results_store.h"

namespace history {

struct RunFilter {
    size_t limit = 0;   // at most this many, the newest; 0: all
    std::string since;  // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM", local time as the list shows it; empty: any
    std::string host;   // the host the run came from, exactly; empty: any
};

// The runs the filter keeps, in the order given (newest first).
std::vector<StoredRun> filter_runs(const std::vector<StoredRun>& runs, const RunFilter& filter);

}  // namespace history
