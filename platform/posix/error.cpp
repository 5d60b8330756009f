// SPDX-License-Identifier: GPL-3.0-or-later
// The per-thread last error and its text.
#include "plat/error.h"

#include <cerrno>
#include <cstring>

namespace plat {
namespace {
// Keeps one error code per thread, so a failure in one thread never replaces another's. The code
// is either an errno value or one of the layer's own constants, and it stays until the next set;
// success does not clear it.
thread_local uint32_t t_lastError = kErrNone;
}

uint32_t GetLastError() { return t_lastError; }

void SetLastError(uint32_t code) { t_lastError = code; }

uint32_t SetLastErrorFromErrno() {
    // Must run before any other call that could change errno.
    t_lastError = static_cast<uint32_t>(errno);
    return t_lastError;
}

std::string ErrorText(uint32_t code) {
    // The layer's own codes are matched first; the rest are looked up as errno values.
    switch (code) {
        case kErrNone: return "The operation completed successfully.";
        case kErrPipeBusy: return "All instances of the pipe are busy.";
        case kErrNoData: return "The pipe is being closed.";
        case kErrBrokenPipe: return "The pipe has been ended.";
        case kErrPipeConnected: return "A process is already connected to the other end of the pipe.";
        default: break;
    }
    char buf[256];
    // The GNU strerror_r returns the text, possibly not in buf.
    const char* text = strerror_r(static_cast<int>(code), buf, sizeof buf);
    return text ? std::string(text) : std::string("Unknown error ") + std::to_string(code);
}

}  // namespace plat
