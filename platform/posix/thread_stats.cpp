// SPDX-License-Identifier: GPL-3.0-or-later
// Scheduler and memory counters from /proc: a thread's sched, status and
// stat files, and the process's smaps_rollup. They are read into buffers on
// the stack: a reader that took and freed heap memory would leave free
// chunks that every later heap trim of the measured work hands back again.
#include "plat/thread_stats.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "small_files.h"

namespace plat {
namespace {

constexpr size_t kTextBytes = 4096;

// The file's first kTextBytes - 1 bytes, NUL-terminated; false when unreadable.
bool ReadText(const char* path, char (&text)[kTextBytes]) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t used = 0;
    for (;;) {
        const ssize_t n = read(fd, text + used, kTextBytes - 1 - used);
        if (n <= 0) break;
        used += static_cast<size_t>(n);
        if (used == kTextBytes - 1) break;
    }
    close(fd);
    text[used] = '\0';
    return used > 0;
}

// The number after "key" and its separator (spaces, tabs, ':') on the line
// that starts with key; false when there is no such line.
bool FieldAfter(const char* text, const char* key, uint64_t* value) {
    const size_t keyLength = std::strlen(key);
    for (const char* line = text; *line != '\0';) {
        const char* p = line + keyLength;
        if (std::strncmp(line, key, keyLength) == 0 && (*p == ' ' || *p == '\t' || *p == ':')) {
            while (*p == ' ' || *p == '\t' || *p == ':') ++p;
            *value = std::strtoull(p, nullptr, 10);
            return true;
        }
        const char* next = std::strchr(line, '\n');
        if (next == nullptr) break;
        line = next + 1;
    }
    return false;
}

}  // namespace

int CurrentThreadKernelId() { return static_cast<int>(syscall(SYS_gettid)); }

bool ReadThreadCounters(int kernelId, ThreadCounters* out) {
    char path[64];
    char status[kTextBytes], stat[kTextBytes], sched[kTextBytes];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/status", kernelId);
    if (kernelId <= 0 || !ReadText(path, status)) return false;
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", kernelId);
    if (!ReadText(path, stat)) return false;
    ThreadCounters c;
    FieldAfter(status, "voluntary_ctxt_switches", &c.voluntarySwitches);
    FieldAfter(status, "nonvoluntary_ctxt_switches", &c.involuntarySwitches);
    // Migrations are counted only by kernels built with scheduler statistics.
    std::snprintf(path, sizeof path, "/proc/self/task/%d/sched", kernelId);
    if (ReadText(path, sched)) FieldAfter(sched, "se.nr_migrations", &c.migrations);
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", kernelId);
    if (ReadText(path, sched)) c.cpuNanos = std::strtoull(sched, nullptr, 10);
    // The fields after the command's closing parenthesis, from the state (3rd).
    const char* p = std::strrchr(stat, ')');
    if (p == nullptr) return false;
    ++p;
    for (int number = 3; *p != '\0' && number <= 39; ++number) {
        while (*p == ' ') ++p;
        if (number == 10) c.minorFaults = std::strtoull(p, nullptr, 10);
        if (number == 12) c.majorFaults = std::strtoull(p, nullptr, 10);
        if (number == 39) c.lastCpu = std::atoi(p);
        while (*p != ' ' && *p != '\0') ++p;
    }
    *out = c;
    return true;
}

uint64_t AnonHugePagesKb() {
    char text[kTextBytes];
    uint64_t kb = 0;
    return ReadText("/proc/self/smaps_rollup", text) && FieldAfter(text, "AnonHugePages", &kb) ? kb : 0;
}

std::string TransparentHugePagesMode() {
    const std::string modes = ReadSmallFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const size_t from = modes.find('[');
    const size_t to = modes.find(']', from);
    if (from == std::string::npos || to == std::string::npos) return {};
    return modes.substr(from + 1, to - from - 1);
}

}  // namespace plat
