// SPDX-License-Identifier: GPL-3.0-or-later
// A finished run goes into the history: never at the cost of the run. A
// database that cannot be used gives a warning, and a damaged one is
// mended, or put aside with its readable runs carried into a new one.
#pragma once
#include <cstdint>
#include <string>

namespace history {

// The database's file name in the program's data directory.
extern const char* const kDatabaseName;  // "results.db"
// How long a run waits for another program's write to the database.
constexpr int kBusyTimeoutMs = 3000;

struct RecordOutcome {
    bool recorded = false;
    int64_t id = 0;         // the run's id, when recorded
    std::string warning;    // what went wrong, for a "warning: " line; empty when nothing did
};

// Records the run whose result document is `document` in the database at
// `path` (made private first, mode 0600). A damaged file has its indexes
// rebuilt in place when that mends it; otherwise it is renamed
// "<path>.corrupt-<time>" (its write-ahead log beside it) and the run goes
// into a new database, which holds every run that could still be read from
// the damaged one. The warning says which, and how many runs were kept.
RecordOutcome record_run(const std::string& path, const std::string& document, const std::string& host,
                         int64_t finished_at, int busy_ms = kBusyTimeoutMs);

// Renames a damaged database and its write-ahead log aside; the name it now
// has, or empty (with the last error set) when it could not be moved.
std::string move_aside(const std::string& path);

}  // namespace history
