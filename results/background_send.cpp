// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/background_send.h"

#include <mutex>

#include "history/record.h"
#include "history/shared_store.h"
#include "history/store_sync.h"
#include "plat/error.h"
#include "plat/thread.h"
#include "plat/uithread.h"
#include "results/run_history.h"
#include "results/store_link.h"

namespace {

// Never destroyed: the program may end while a send waits on the store,
// and the thread must still find its state then (the run stays waiting in
// the history, and the next send takes it).
struct SendState {
    std::mutex mutex;
    bool running = false;
    bool again = false;
    std::string address, local;
    std::function<void(const std::string&)> done;
};
SendState& state() {
    static SendState* s = new SendState;
    return *s;
}

uint32_t send_proc(void*) {
    SendState& s = state();
    for (;;) {
        std::string address, local;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            address = s.address;
            local = s.local;
            s.again = false;
        }
        const history::SyncOutcome out = history::send_waiting_runs(
            local, address, history::kBusyTimeoutMs, history::kStoreConnectMs, history::kStoreStatementMs);
        std::function<void(const std::string&)> done;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.again) continue;
            s.running = false;
            done = std::move(s.done);
        }
        plat::NotifyWaiters();
        if (done) plat::PostToUiThread([done, warning = out.warning] { done(warning); });
        return 0;
    }
}

}  // namespace

void send_runs_to_store_in_background(std::function<void(const std::string&)> done) {
    // Read here, on the caller's thread: the settings are the user-interface thread's.
    const std::string address = configured_store_address();
    if (address.empty()) return;
    const std::string local = history_database_path();
    if (local.empty()) {
        done("store: there is no local history to send from");
        return;
    }
    SendState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.address = address;
        s.local = local;
        s.done = done;
        if (s.running) {
            s.again = true;
            return;
        }
        s.running = true;
    }
    plat::Thread* t = plat::CreateThread(send_proc, nullptr, false);
    if (t == nullptr) {
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.running = false;
            s.done = nullptr;
        }
        done("store: no thread to send the runs with (" + plat::ErrorText(plat::GetLastError()) +
             "); they wait in the history for the next run");
        return;
    }
    plat::CloseThread(t);  // it ends by itself
}

bool wait_for_background_send(uint32_t ms) {
    SendState& s = state();
    return plat::WaitUntil(
        [&s] {
            std::lock_guard<std::mutex> lock(s.mutex);
            return !s.running;
        },
        ms, 50);
}
