// Scheduler and memory counters from /proc: a thread's sched, status and
// stat files, and the process's smaps.
#include "plat/thread_stats.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "small_files.h"

namespace plat {
namespace {

// The number after "key" and its separator (spaces, tabs, ':') on the line
// that starts with key; false when there is no such line.
bool FieldAfter(const std::string& text, const char* key, uint64_t* value) {
    const size_t keyLength = std::strlen(key);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        if (text.compare(pos, keyLength, key) == 0) {
            size_t p = pos + keyLength;
            if (p < end && text[p] != ' ' && text[p] != '\t' && text[p] != ':') {
                pos = end + 1;
                continue;
            }
            while (p < end && (text[p] == ' ' || text[p] == '\t' || text[p] == ':')) ++p;
            *value = std::strtoull(text.c_str() + p, nullptr, 10);
            return true;
        }
        pos = end + 1;
    }
    return false;
}

}  // namespace

int CurrentThreadKernelId() { return static_cast<int>(syscall(SYS_gettid)); }

bool ReadThreadCounters(int kernelId, ThreadCounters* out) {
    const std::string dir = "/proc/self/task/" + std::to_string(kernelId) + "/";
    const std::string status = ReadSmallFile(dir + "status");
    const std::string stat = ReadSmallFile(dir + "stat");
    if (status.empty() || stat.empty()) return false;
    ThreadCounters c;
    FieldAfter(status, "voluntary_ctxt_switches", &c.voluntarySwitches);
    FieldAfter(status, "nonvoluntary_ctxt_switches", &c.involuntarySwitches);
    // Migrations are counted only by kernels built with scheduler statistics.
    FieldAfter(ReadSmallFile(dir + "sched"), "se.nr_migrations", &c.migrations);
    // The fields after the command's closing parenthesis, from the state (3rd).
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int number = 3; fields >> field; ++number) {
        if (number == 10) c.minorFaults = std::strtoull(field.c_str(), nullptr, 10);
        if (number == 12) c.majorFaults = std::strtoull(field.c_str(), nullptr, 10);
        if (number == 39) c.lastCpu = std::atoi(field.c_str());
    }
    *out = c;
    return true;
}

uint64_t AnonHugePagesKb() {
    const std::string smaps = ReadSmallFile("/proc/self/smaps_rollup");
    uint64_t kb = 0;
    return FieldAfter(smaps, "AnonHugePages", &kb) ? kb : 0;
}

std::string TransparentHugePagesMode() {
    const std::string modes = ReadSmallFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const size_t open = modes.find('[');
    const size_t close = modes.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return {};
    return modes.substr(open + 1, close - open - 1);
}

}  // namespace plat
