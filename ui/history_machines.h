// SPDX-License-Identifier: GPL-3.0-or-later
// The History window's Store's Machines: the page of the shared store's
// machines (as --report FILE --machines writes it), read on a thread of
// its own so that the window never waits for the store, written beside the
// history and handed to the desktop's browser.
#pragma once
#include <functional>
#include <string>

// Where the page goes: machines.html in the private data directory
// (empty when there is none).
std::string machines_page_path();

// Starts reading the store that is named (QUOBRIX_STORE, or the setting
// StoreAddress) and returns at once; false when none is named or a read is
// under way. On the user-interface thread, once the store answered or its
// bounds passed: the page is written and opened, or a box says why not,
// then `finished()` runs.
bool show_store_machines(std::function<void()> finished);
// True while a read is under way.
bool store_machines_busy();
