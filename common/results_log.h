// SPDX-License-Identifier: GPL-3.0-or-later
// The results log: the lines of a benchmark run or of an opened result file.
// Lines are only appended; clearing empties the whole log.
#pragma once
#include "plat/window.h"

extern char** szGreeting;  // line texts, NUL-terminated copies owned by the log
extern int num;            // number of lines

// Appends a copy of text, then has hWnd repainted at once (on the
// user-interface thread; elsewhere the repaint is only requested).
void output_string(plat::Window* hWnd, const char* text);
// The same, repainting the results view.
void passtring(const char* text);
// Empties the log (New Test, Open, Close).
void clear_log();
// Observes every appended line (batch mode prints them); null to stop.
void set_log_listener(void (*listener)(const char* line));
// The heap that held the log is gone (the frame was destroyed): start afresh.
void forget_log_storage();
