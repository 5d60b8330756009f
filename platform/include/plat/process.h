// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program and waiting for it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/thread.h"

namespace plat {

struct Process;

// Starts `path` with `args` (argv[1]...). nullptr and last error on failure
// (missing or non-executable file included).
Process* SpawnProcess(const std::string& path, const std::vector<std::string>& args);
// Waits for the end; serves user-interface requests like the thread waits.
WaitResult WaitForProcess(Process* p, uint32_t timeoutMs);
bool ProcessEnded(Process* p);
// Exit status, or 128 + signal for a killed program; -1 while it runs.
int ProcessExitCode(Process* p);
bool KillProcess(Process* p);
// Releases the handle; a program still running is killed and reaped.
void CloseProcess(Process* p);
int ProcessId(Process* p);

}  // namespace plat

namespace plat {
// SIGINT, SIGTERM and SIGHUP end the children still running and remove the
// socket files this program serves and the files of CreateTempFile still
// open (plat/files.h) before they end the program as usual.
void InstallTerminationCleanup();
// Asks the kernel to end this program when its parent ends (SIGKILL); a
// parent that has already gone ends it at once.
bool EndWithParent();
// Ends the program at once with `status`, after flushing standard output and
// error; no destructors run, so threads still working cannot trip over them.
[[noreturn]] void ExitProcess(int status);
}  // namespace plat
