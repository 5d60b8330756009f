// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting, with a bound, until a descriptor that another library owns (a
// database connection's socket) can be read or written.
#pragma once

namespace plat {

enum class FdReady { Ready, TimedOut, Failed };

// Waits up to `timeout_ms` until `fd` can be read (or, with `for_write`,
// written). Failed, with the last error set, for a descriptor that cannot
// be waited on. Interrupted waits go on with what is left of the bound.
FdReady WaitForDescriptor(int fd, bool for_write, int timeout_ms);

}  // namespace plat
