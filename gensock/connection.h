// What the library keeps for one open connection, and the bounds of its waits.
#pragma once
#include <cstddef>
#include <cstdint>

namespace gensock {

struct Connection {
    int fd = -1;
    int64_t replyDeadlineMs = 0;  // a reply must arrive before this (monotonic clock)
    size_t inPos = 0, inLen = 0;
    char in[512];
    size_t outLen = 0;
    char out[1024];
};

constexpr int kConnectBoundMs = 30000;
constexpr int kReplyBoundMs = 120000;

int64_t NowMs();
// The bound, or the shorter one an environment variable asks for.
int BoundMs(const char* envName, int fallbackMs);
// Milliseconds left until `deadlineMs`, 0 when it has passed.
int MsLeft(int64_t deadlineMs);
// The next reply is due within the reply bound from now.
void StartReplyClock(Connection* c);

}  // namespace gensock
