// SPDX-License-Identifier: GPL-3.0-or-later
// Saving what a damaged history still holds: first its indexes rebuilt in
// place, else its readable runs copied into a new file.
#pragma once
#include <cstdint>
#include <string>

namespace history {

// REINDEX on the file at `path`, kept only when the file then checks out
// whole (PRAGMA quick_check); `*runs` is how many runs it holds.
bool reindex_in_place(const std::string& path, int busy_ms, int64_t* runs);

// Copies every run that can still be read from the damaged file at `from`
// into a new history at `to` (made private; one left there before is
// replaced), under the ids they had. The number of runs copied; with none,
// `to` is removed again.
int64_t recover_runs(const std::string& from, const std::string& to, int busy_ms);

}  // namespace history
