// The failure boxes the CPU tests share.
#pragma once
#include "plat/msgbox.h"

// Box `text` / "Memory Exception" with the stop icon, owned by the main
// window; then the program ends with exit status 1.
[[noreturn]] void memory_exception_exit(const char* text);
// Box "Operation Failed!" / "Thread Exception" with `icon`, owned by the main window.
void thread_exception(plat::Icon icon);
