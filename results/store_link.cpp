// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/store_link.h"

#include "history/pg_connection.h"
#include "history/record.h"
#include "history/shared_store.h"
#include "history/store_sync.h"
#include "plat/environment.h"
#include "plat/settings.h"
#include "results/run_history.h"

namespace {

// Settles which shared store this run uses and hands the waiting runs to the history code. This
// variable holds the run's own address, so it must be set before the send that is to use it. The
// address is worked out afresh at each send, so a newly stored setting counts from the next one.
std::string g_address_for_run;

std::string setting(const char* name) {
    plat::SettingsKey* key = plat::OpenSettingsKey("Shareware", "Quobrix", plat::SettingsAccess::Read);
    if (key == nullptr) return std::string();
    char buf[1024];
    size_t len = 0;
    std::string value;
    // The length read may include a closing NUL, which is dropped: five bytes "abcd\0" give the
    // four characters "abcd".
    if (plat::ReadSetting(key, name, buf, sizeof buf, &len) && len > 0) value.assign(buf, buf[len - 1] == '\0' ? len - 1 : len);
    plat::CloseSettingsKey(key);
    return value;
}

}  // namespace

std::string store_address_refusal(const std::string& address) { return history::store_address_problem(address); }

std::string stored_store_address() { return setting("StoreAddress"); }

bool keep_store_address(const std::string& address) {
    plat::SettingsKey* key = plat::OpenSettingsKey("Shareware", "Quobrix", plat::SettingsAccess::Write);
    if (key == nullptr) return false;
    const bool kept = plat::WriteSettingString(key, "StoreAddress", address);
    plat::CloseSettingsKey(key);
    return kept;
}

void set_store_address_for_run(const std::string& address) { g_address_for_run = address; }

std::string configured_store_address() {
    // Empty counts as not given at each step, so an empty address falls through to the next source
    // and cannot switch the store off.
    if (!g_address_for_run.empty()) return g_address_for_run;
    const std::string env = plat::GetEnv("QUOBRIX_STORE");
    if (!env.empty()) return env;
    return stored_store_address();
}

std::string send_runs_to_store(int* sent) {
    const std::string address = configured_store_address();
    // Set before the early returns, so the caller reads 0 when nothing was attempted.
    if (sent != nullptr) *sent = 0;
    // Naming no store is a normal choice and gives no warning; a named store without a local
    // history does.
    if (address.empty()) return std::string();
    const std::string local = history_database_path();
    if (local.empty()) return "store: there is no local history to send from";
    const history::SyncOutcome out = history::send_waiting_runs(local, address, history::kBusyTimeoutMs,
                                                                history::kStoreConnectMs, history::kStoreStatementMs);
    if (sent != nullptr) *sent = out.sent;
    return out.warning;
}
