// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's handles and sizes, which every part of the program reads: the
// owner of its boxes, the results view, the log's heap and the client size.
// The frame (ui/frame.cpp) sets them at start-up and on every resize.
#pragma once
#include "plat/memory.h"
#include "plat/menu.h"
#include "plat/window.h"

extern plat::Menu* hMenu;           // menu resource 10, the frame's menu bar
extern plat::Window* hGlobalWnd;    // the frame; owner of most boxes and dialogs
extern plat::Window* hWndClient;    // the results view
extern plat::Arena* heap;           // private heap of the results log
extern int nXClnt, nYClnt;          // frame client size in pixels
