// SPDX-License-Identifier: GPL-3.0-or-later
// --check: a run's figures against the same machine's earlier runs of the
// same settings, from the shared store when one is named (and can be
// had), else from the local history. What it finds goes to standard error.
#pragma once
#include <cstdint>
#include <string>

// The exit status --check gives: 3 when a figure fell.
constexpr int kCheckRegressionStatus = 3;

// Checks the run whose result document is `document`, made on `host` and
// finished at `finished_at` (seconds since 1970, UTC), against the `runs`
// earlier runs before it. 0, kCheckRegressionStatus, or 1 when no run could
// be read to compare with.
int check_run(const std::string& document, const std::string& host, int64_t finished_at, int runs);

// The same for the run of the local history that `reference` names.
int check_stored_run(const std::string& reference, int runs);
