// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a benchmark run from the window: the user's question and its
// answer. The run reads the answer at its try and pass boundaries.
#pragma once

namespace plat {
struct Window;
}

extern int run_in_progress;     // 1 while GoMain runs
extern int run_stop_requested;  // the user asked to stop the run in hand

// "Stop the benchmark run?" (Escape or the progress window's close box
// during a run): Yes sets run_stop_requested. Asks nothing outside a run,
// after a Yes, or while the question is already up.
void ask_to_stop_run(plat::Window* owner);
