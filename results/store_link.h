// SPDX-License-Identifier: GPL-3.0-or-later
// Which shared store this program sends its runs to, and sending them:
// the address from --store, else QUOBRIX_STORE, else the setting
// "StoreAddress"; none of them names a password.
#pragma once
#include <string>
#include <vector>

// --store ADDRESS for this run only (empty: none given).
void set_store_address_for_run(const std::string& address);
// Why `address` cannot name a store (a password in it, or not an address
// at all), or empty when it can.
std::string store_address_refusal(const std::string& address);
// The store's address as the settings keep it (the setting "StoreAddress"),
// or empty; and keeping a new one there (empty: none). False when it could
// not be written.
std::string stored_store_address();
bool keep_store_address(const std::string& address);
// The store's address, or empty when none is named.
std::string configured_store_address();

// Sends the runs the local history holds that the store has not yet (none
// when no store is named); the warning to give, or empty. `*sent` (when
// given) counts the runs sent.
std::string send_runs_to_store(int* sent = nullptr);
