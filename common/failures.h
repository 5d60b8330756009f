// SPDX-License-Identifier: GPL-3.0-or-later
// The failure boxes of the measuring parts (CPU tests, disk test, video
// link, settings store): every one is owned by the frame and shown here.
#pragma once
#include "plat/msgbox.h"

// Box `text` / `caption` with `icon`, owned by the main window.
void failure_box(const char* text, const char* caption, plat::Icon icon);
// Box `text` / "Memory Exception" with the stop icon, owned by the main
// window; then the program ends with exit status 1.
[[noreturn]] void memory_exception_exit(const char* text);
// Box "Operation Failed!" / "Thread Exception" with `icon`, owned by the main window.
void thread_exception(plat::Icon icon);
