// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/progress_listener.h"

namespace {
// Holds one process-wide callback and forwards progress to it; a later setting replaces the
// earlier one.
ProgressListener listener = nullptr;
}

void set_progress_listener(ProgressListener l) { listener = l; }

void report_progress(const char* test, int number, int total) {
    if (listener != nullptr) listener(test, number, total);
}
