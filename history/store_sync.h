// SPDX-License-Identifier: GPL-3.0-or-later
// Sending the local history's waiting runs to the shared store: oldest
// first, each in one transaction, marked as sent once the store holds it.
// A store that cannot be had leaves them waiting for the next try.
#pragma once
#include <string>

namespace history {

struct SyncOutcome {
    int sent = 0;          // runs the store took now (a run it held already counts too)
    int waiting = 0;       // runs still waiting when it ended
    std::string warning;   // why it stopped early, for a "warning: " line; empty when it did not
};

// Sends what the local history at `local_path` holds that the store at
// `address` does not yet have. `connect_ms` and `statement_ms` bound each
// wait on the store.
SyncOutcome send_waiting_runs(const std::string& local_path, const std::string& address, int busy_ms,
                              int connect_ms, int statement_ms);

}  // namespace history
