// SPDX-License-Identifier: GPL-3.0-or-later
// Diagnostics for tests and documentation, chosen by environment variables
// that quobrix never sets; without them vistrope behaves exactly as usual.
//   QBX_VISTROPE_TRACE=file   appends one line per stage entered, with the
//                             timings and counts recorded so far
//   QBX_VISTROPE_CLOSE_AT=n   closes the main window, as a user would, when
//                             stage n is entered
//   QBX_VISTROPE_SHOTS=dir    saves a picture of the main window while each
//                             test draws (stageN.png)
//   QBX_BATCH=1               message boxes go to standard error with their
//                             default answers (set by a quobrix without a screen)
#pragma once
#include "plat/window.h"

void read_hooks();
// On entering `stage` (user-interface thread).
void hook_stage_entered(int stage, plat::Window* hwnd);
// A picture of the main window for stage `stage` (any thread).
void hook_shot(int stage);
bool shots_wanted();
bool tracing();
// A line of its own in the trace (any thread).
void hook_note(const char* text);
