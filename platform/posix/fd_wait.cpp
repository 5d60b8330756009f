// SPDX-License-Identifier: GPL-3.0-or-later
#include "plat/fd_wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

#include "plat/error.h"

namespace plat {

FdReady WaitForDescriptor(int fd, bool for_write, int timeout_ms) {
    using clock = std::chrono::steady_clock;
    // Fixed once, so that signals which interrupt the poll cannot stretch the wait. A negative
    // timeout means no wait, not an endless one as in poll itself.
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        pollfd p{fd, static_cast<short>(for_write ? POLLOUT : POLLIN), 0};
        // Even with no time left the descriptor is polled once, so a zero timeout still reports
        // one that is ready.
        const int n = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (n > 0) {
            if (p.revents & POLLNVAL) {
                SetLastError(EBADF);
                return FdReady::Failed;
            }
            return FdReady::Ready;  // readable, writable, or closed/failed: the owner reads why
        }
        if (n == 0) return FdReady::TimedOut;
        if (errno != EINTR) {
            SetLastError(errno);
            return FdReady::Failed;
        }
    }
}

}  // namespace plat
