// SPDX-License-Identifier: GPL-3.0-or-later
// The regression check of a nightly job: a run's marks and rates against
// the same machine's earlier runs of the same settings. A figure below
// their mean by more than three of their standard deviations is a
// regression; so is, for a long test, a rate whose 95 % interval lies
// wholly below every earlier run's interval.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "history/run_summary.h"

// How many earlier runs the check takes by default, and how many it needs.
constexpr int kCheckRunsDefault = 5;
constexpr int kCheckRunsNeeded = 3;

struct CheckOutcome {
    std::vector<std::string> regressions;  // one line each, naming the figure
    std::string note;                      // too few earlier runs to judge; empty otherwise
};

// Compares `current` with `earlier` (the earlier runs, any order).
CheckOutcome check_against_earlier(const history::RunSummary& current,
                                   const std::vector<history::RunSummary>& earlier);
