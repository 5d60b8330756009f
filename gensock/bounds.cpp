// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "gensock/connection.h"

namespace gensock {

// Time arithmetic for the library's waits: a deadline is an absolute time on the monotonic clock,
// which setting the system time does not move.
int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int BoundMs(const char* envName, int fallbackMs) {
    const char* v = std::getenv(envName);
    if (v == nullptr || *v == '\0') return fallbackMs;
    char* end = nullptr;
    // strtol reports overflow through errno and never clears it.
    errno = 0;
    long n = std::strtol(v, &end, 10);
    // The environment can only shorten a bound: with a fallback of 30000, 5000 is taken, but 0,
    // 40000 and 5s all give 30000.
    if (errno != 0 || *end != '\0' || n <= 0 || n > fallbackMs) return fallbackMs;
    return static_cast<int>(n);
}

int MsLeft(int64_t deadlineMs) {
    int64_t left = deadlineMs - NowMs();
    // A negative timeout would make poll wait forever.
    return left > 0 ? static_cast<int>(left) : 0;
}

void StartReplyClock(Connection* c) { c->replyDeadlineMs = NowMs() + BoundMs("GENSOCK_REPLY_TIMEOUT_MS", kReplyBoundMs); }

}  // namespace gensock
