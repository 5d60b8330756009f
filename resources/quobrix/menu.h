// SPDX-License-Identifier: GPL-3.0-or-later
// Menu resource 10, the frame's menu bar.
#pragma once
#include <cstddef>

#include "plat/menu.h"

// Declared without a bound: walk it with kMainMenuRows.
extern const plat::MenuResource kMainMenu[];
extern const size_t kMainMenuRows;

// The numbers do not follow the menu's order: Close is 107 but stands between Open, 101, and Save,
// 102. Nothing here takes a number between 116 and 24335.
enum MenuId {
    IDM_NEW = 100, IDM_OPEN = 101, IDM_SAVE = 102, IDM_SAVEAS = 103, IDM_CLOSE = 107, IDM_MAIL = 108,
    IDM_PREFERENCES = 109, IDM_EXIT = 110, IDM_COMPARISONS = 111, IDM_RUNALL = 112, IDM_RUNCPU = 113,
    IDM_RUNDISK = 114, IDM_RUNVIDEO = 115, IDM_DRIVE_FIRST = 116, IDM_PRINT = 24335, IDM_PRINTSETUP = 24337,
    IDM_HELPINDEX = 24341, IDM_USINGHELP = 24345, IDM_ABOUT = 24346, IDM_HISTORY = 24350,
};
