// SPDX-License-Identifier: GPL-3.0-or-later
// What a termination signal must not leave behind: children still running,
// socket files this program serves and files it made for its own use (the
// disk test's file). The layer registers them as they
// come and forgets them as they go; the handler that InstallTerminationCleanup
// (plat/process.h) sets ends the children and removes the files, with
// async-signal-safe calls only, before the signal ends the program.
#pragma once
#include <sys/types.h>

namespace plat::posix {

void RememberChild(pid_t pid, int pidfd);
void ForgetChild(pid_t pid);
// `leaf` is copied; names longer than the slots hold are not kept.
void RememberSocketFile(int dirfd, const char* leaf);
void ForgetSocketFile(int dirfd, const char* leaf);
// A file this program created as `leaf` in `dirfd` and holds open at `fd`:
// removed only while that name still holds that file.
void RememberOwnFile(int dirfd, const char* leaf, int fd);
void ForgetOwnFile(int dirfd, const char* leaf);

}  // namespace plat::posix
