// SPDX-License-Identifier: GPL-3.0-or-later
// History, Stored Runs...: the runs of the history, newest first, in a
// modeless window from which the user opens one as a document, compares two
// or more (the --compare table, and the report in the browser) and deletes
// runs, after a question.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "history/results_store.h"
#include "plat/dialog.h"

extern plat::Dialog* hHistory;  // the History window; nullptr while it is closed

// Opens the window (or brings the open one up to date).
void open_history_window();
// Reads the runs again into an open window (after a run was recorded).
void refresh_history_window();

// A row of the list: the columns of quobrix --history, a TAB between two.
std::string history_row_text(const history::StoredRun& r);
// The runs the list shows, in its order.
const std::vector<history::StoredRun>& history_window_runs();

long HistoryDlgProc(plat::Dialog* dlg, plat::DlgMsg msg, uintptr_t wParam, intptr_t lParam);
