// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/failures.h"

#include "common/frame_state.h"
#include "plat/process.h"

// Shows failure boxes owned by the frame. The other two calls pass through this one with fixed
// captions, and the memory one ends the process afterwards.
void failure_box(const char* text, const char* caption, plat::Icon icon) {
    plat::MessageBox(hGlobalWnd, text, caption, icon);
}

void memory_exception_exit(const char* text) {
    failure_box(text, "Memory Exception", plat::Icon::Stop);
    plat::ExitProcess(1);
}

void thread_exception(plat::Icon icon) {
    failure_box("Operation Failed!", "Thread Exception", icon);
}
