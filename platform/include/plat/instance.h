// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up lock and single-instance support, both keyed by a name, over a
// lock file and a local socket in the user's private runtime directory.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The user's private runtime directory: $XDG_RUNTIME_DIR when it is usable
// (owned by the user, mode 0700), else a private 0700 directory of the
// user's under the user's cache directory ($XDG_CACHE_HOME, else ~/.cache,
// which must be writable by the user alone), named after the host. Empty,
// with the last error, when neither can be had.
std::string RuntimeDir();

struct StartupLock;
// Takes the named lock, waiting at most `timeoutMs`; nullptr on time-out.
StartupLock* AcquireStartupLock(const std::string& name, uint32_t timeoutMs);
void ReleaseStartupLock(StartupLock* lock);

// Asks a running first copy listening under `name` to come forward. True when
// one answered (the caller is then the second copy and should end).
bool SignalFirstInstance(const std::string& name);

// Makes the calling program the first copy: serves `name` until exit and runs
// `bringForward` on the user-interface thread whenever a later copy asks.
bool ListenForLaterInstances(const std::string& name, void (*bringForward)());
void StopListening();

}  // namespace plat
