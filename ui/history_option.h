// SPDX-License-Identifier: GPL-3.0-or-later
// Batch mode's --history: the list of stored runs, or --delete.
#pragma once

#include "history/results_store.h"

struct BatchOptions;

// The runs --history lists: --host, --since, --limit.
history::RunQuery history_query(const BatchOptions& o);

// --history: the list, as text or JSON, or --delete. The exit status.
int history_command(const BatchOptions& o);
