// SPDX-License-Identifier: GPL-3.0-or-later
// A per-thread last error, set by the layer's calls that fail, and its text.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// Error numbers the system's code tests for on its pipe; other values are errno.
enum : uint32_t {
    kErrNone = 0,
    kErrPipeBusy = 231,
    kErrNoData = 232,
    kErrBrokenPipe = 109,
    kErrPipeConnected = 535,
};

uint32_t GetLastError();
void SetLastError(uint32_t code);
// Sets the last error from errno and returns it.
uint32_t SetLastErrorFromErrno();
std::string ErrorText(uint32_t code);

}  // namespace plat
