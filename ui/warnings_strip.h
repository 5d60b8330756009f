// SPDX-License-Identifier: GPL-3.0-or-later
// The warnings of the results on show, in a strip under the results view:
// their count and their texts on one line, the whole list in a box on a
// click. The log's lines stay as they are; with no warnings there is no strip.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/window.h"

extern plat::Window* hWndWarnings;  // the strip; nullptr until warnings were first shown

// Shows `warnings` in the strip (none: the strip goes) and lays the frame
// out again.
void show_warnings(const std::vector<std::string>& warnings);
// After a run: the warnings its record holds.
void show_run_warnings();
// The warnings the strip shows now.
const std::vector<std::string>& shown_warnings();

// Places the strip at the foot of the frame's left half; its height, or 0
// while it is not shown (the view then keeps the whole height).
int place_warnings_strip(int clientWidth, int clientHeight);

// "1 warning (click for the list): a", "3 warnings (click for the list): a; b; c".
std::string warnings_summary(const std::vector<std::string>& warnings);
// The text of the box a click shows: one warning a line.
std::string warnings_list_text(const std::vector<std::string>& warnings);

long WarningsProc(plat::Window* hWnd, plat::Msg uMessage, uintptr_t wParam, intptr_t lParam);
