// SPDX-License-Identifier: GPL-3.0-or-later
// The command handler of the main menu.
#pragma once
#include <cstdint>

#include "plat/window.h"

extern int isnew;  // 1 while the log holds results that were never saved

// Carries out menu command wCmd; hWnd is the results view.
void Command(plat::Window* hWnd, int wCmd, intptr_t lParam);
// Opens a file dropped on the frame as a result file.
void open_dropped_file(const char* path);
// The same for a file dropped on `target` (the view asks its own questions).
void open_dropped_file_on(plat::Window* target, const char* path);

// Batch mode's overrides of the stored switches for one run (-1: none).
extern int override_multi;
extern int override_long;
