// SPDX-License-Identifier: GPL-3.0-or-later
// The history as --history shows it: a table for people, or JSON.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "history/results_store.h"

namespace history {

// One line per run under a heading, newest first as given: id, local date
// and time, settings, the five marks (truncated, as the log shows them;
// "-" for a mark the run did not give) and the warnings' count.
// With `with_host`, a column of each run's host comes first (a store
// holds the runs of many machines).
std::string listing_text(const std::vector<StoredRun>& runs, bool with_host = false);
// {"format": "quobrix-history", "version": 1, "runs": [...]}, every mark
// untruncated (null when absent), the time in UTC as "YYYY-MM-DDTHH:MM:SSZ".
std::string listing_json(const std::vector<StoredRun>& runs);
// A mark as the list shows it: truncated to a whole number; "-" for none.
std::string mark_text(const std::optional<double>& mark);
// "disk, single, short": what a run ran and how.
std::string settings_text(const StoredRun& r);
// The local time of `seconds` since 1970 as "YYYY-MM-DD HH:MM".
std::string local_time_text(int64_t seconds);
// The UTC time of `seconds` since 1970 as "YYYY-MM-DDTHH:MM:SSZ".
std::string utc_text(int64_t seconds);

}  // namespace history
