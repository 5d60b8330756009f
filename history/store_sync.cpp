// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/store_sync.h"

#include <memory>

#include "history/results_store.h"
#include "history/shared_store.h"
#include "plat/file_replace.h"

namespace history {

namespace {

// Runs read from the local history at a time.
constexpr int kBatch = 200;

std::string still_waiting(int waiting) {
    return std::to_string(waiting) + (waiting == 1 ? " run waits" : " runs wait") +
           " to be sent (the next run, or --store-sync, sends them)";
}

// Uses an error of its own, so that the caller's still holds the cause to report. A count that
// fails is given as 0.
int count_waiting(ResultsStore& local) {
    StoreError e;
    return static_cast<int>(local.waiting_count(&e).value_or(0));
}

}  // namespace

SyncOutcome send_waiting_runs(const std::string& local_path, const std::string& address, int busy_ms,
                              int connect_ms, int statement_ms) {
    SyncOutcome out;
    // No history yet means nothing to send: the outcome is returned without a warning.
    if (plat::ExamineSaveTarget(local_path) == plat::SaveTarget::Absent) return out;
    StoreError e;
    std::unique_ptr<ResultsStore> local = ResultsStore::open(local_path, busy_ms, false, &e);
    if (!local) {
        out.warning = "store: the history " + local_path + " cannot be read (" + e.text + "); nothing was sent";
        return out;
    }
    std::unique_ptr<SharedStore> store;
    // Each pass reads the runs still waiting, so the loop ends because those sent have been
    // marked. With 401 runs it sends 200, 200 and 1, then reads an empty batch.
    for (;;) {
        auto runs = local->waiting_runs(kBatch, &e);
        if (!runs) {
            out.warning = "store: the history " + local_path + " cannot be read (" + e.text + ")";
            break;
        }
        if (runs->empty()) break;
        // Connects only once there is a run to send, and keeps that connection for the later
        // batches.
        if (!store) store = SharedStore::open(address, &e, connect_ms, statement_ms);
        if (!store) {
            out.waiting = count_waiting(*local);
            out.warning = "store: " + address + ": " + e.text + "; " + still_waiting(out.waiting);
            return out;
        }
        for (const WaitingRun& r : *runs) {
            bool added = false;
            // The order matters: a run is marked only after the store has it. If the mark fails,
            // the run is sent again next time, and put_run finds it by its identifier and adds
            // nothing.
            if (!store->put_run(r, &added, &e) || !local->mark_in_store(r.id, &e)) {
                out.waiting = count_waiting(*local);
                out.warning = "store: " + address + ": " + e.text + "; " + still_waiting(out.waiting);
                return out;
            }
            // Counts runs the store already held too, since `added` is not looked at.
            ++out.sent;
        }
    }
    return out;
}

}  // namespace history
