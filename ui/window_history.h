// SPDX-License-Identifier: GPL-3.0-or-later
// Recording the window's runs in the history.
#pragma once

// The window's runs are recorded when they end; batch mode turns this off
// and records its run itself (or not, with --no-history).
extern bool window_records_history;
// After a run from the window: records it when it reached its end, and
// shows what went wrong in a box; then sends the waiting runs to the
// shared store, if one is named, in the background (a box when the store
// could not take them).
void record_window_run();
