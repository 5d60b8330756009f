// SPDX-License-Identifier: GPL-3.0-or-later
// Who hears of a run's progress besides the progress window: batch mode's
// progress line. Told which test runs, its number and the total, from the
// places that update the window, between timed intervals.
#pragma once

using ProgressListener = void (*)(const char* test, int number, int total);

// nullptr: no one listens.
void set_progress_listener(ProgressListener listener);
void report_progress(const char* test, int number, int total);
