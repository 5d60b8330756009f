// SPDX-License-Identifier: GPL-3.0-or-later
// Runs of the history side by side: the --compare table in a window of
// its own, and the HTML report, written to the data directory and handed to
// the desktop's browser.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/dialog.h"

extern plat::Dialog* hCompare;  // the Compare Runs window; nullptr while it is closed

// Compares the runs `ids` (in the order given: the first is the base) in the
// Compare Runs window. False, after a box saying why, when a run could not
// be read.
bool compare_stored_runs(const std::vector<int64_t>& ids);

// Where the report of compared runs is written.
std::string compare_report_path();

long CompareDlgProc(plat::Dialog* dlg, plat::DlgMsg msg, uintptr_t wParam, intptr_t lParam);
