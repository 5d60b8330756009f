// Milliseconds of the monotonic clock since the program was loaded. The C
// library's clock() counts CPU time here and must not be used for timing.
#include "plat/clock.h"

#include <time.h>

namespace plat {
namespace {

uint64_t MonotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

const uint64_t g_startMs = MonotonicMs();

}  // namespace

uint32_t ClockMs() { return static_cast<uint32_t>(MonotonicMs() - g_startMs); }

}  // namespace plat
