// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/frame_state.h"

// Defines the shared frame handles and sizes, null or zero until set.
plat::Menu* hMenu = nullptr;
plat::Window* hGlobalWnd = nullptr;
plat::Window* hWndClient = nullptr;
plat::Arena* heap = nullptr;
int nXClnt = 0, nYClnt = 0;
