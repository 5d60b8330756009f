// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/run_stop.h"

#include "plat/msgbox.h"

int run_in_progress = 0;
int run_stop_requested = 0;

namespace {
bool asking = false;
}

void ask_to_stop_run(plat::Window* owner) {
    if (run_in_progress == 0 || run_stop_requested != 0 || asking) return;
    asking = true;
    // No is the default: a stray Enter does not throw a run away.
    const plat::Answer a =
        plat::MessageBox(owner, "Stop the benchmark run?", "Quobrix", plat::Icon::Question, plat::Buttons::YesNo, 1);
    asking = false;
    if (a == plat::Answer::Yes && run_in_progress != 0) run_stop_requested = 1;
}
