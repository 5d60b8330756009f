// SPDX-License-Identifier: GPL-3.0-or-later
// Batch mode's progress on standard error: one line, rewritten in place,
// "[3/11] Performing Flops algorithms, 0:17 elapsed". Standard output
// carries the log's lines only.
#pragma once

// Listens to the run's progress from now on; the elapsed time counts from here.
void start_batch_progress();
// Ends the line and stops listening.
void stop_batch_progress();
// Before anything else goes to standard error: the progress line is ended
// with a newline, and the next report starts a new one.
void end_progress_line();
// Around a log line on standard output, which may share the terminal: the
// progress line on a terminal is cleared before it and drawn again after it.
void clear_progress_line();
void redraw_progress_line();
