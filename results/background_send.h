// SPDX-License-Identifier: GPL-3.0-or-later
// Sending the history's waiting runs to the shared store on a thread of
// its own, for the window program: its user-interface thread never waits
// out the store's bounds (10 s to connect, 30 s a statement).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Starts sending what the local history holds that the store named (by
// QUOBRIX_STORE or the setting StoreAddress) lacks, and returns at once;
// nothing when no store is named. `done(warning)` then runs on the
// user-interface thread, with the warning to give, or empty when every run
// went. Asked for again while a send is under way, the send starts over
// when it ends (for the runs recorded meanwhile), and only the last
// `done` runs.
void send_runs_to_store_in_background(std::function<void(const std::string&)> done);

// Waits up to `ms` for a send under way to end (serving the user-interface
// thread's requests, `done` among them, when called there); true when none
// is under way any more.
bool wait_for_background_send(uint32_t ms);
