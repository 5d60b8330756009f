/*
 * The memory box ends the process with status 1; the thread box returns, so its caller must handle
 * the failure.
 */
#include "core/failures.h"

#include "plat/process.h"
#include "ui/frame.h"

void memory_exception_exit(const char* text) {
    plat::MessageBox(hGlobalWnd, text, "Memory Exception", plat::Icon::Stop);
    plat::ExitProcess(1);
}

void thread_exception(plat::Icon icon) {
    plat::MessageBox(hGlobalWnd, "Operation Failed!", "Thread Exception", icon);
}
