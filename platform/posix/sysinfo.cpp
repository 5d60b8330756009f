// SPDX-License-Identifier: GPL-3.0-or-later
// Processor count and kind, and where the running program lives.
#include "plat/sysinfo.h"

#include <unistd.h>

#include <climits>
#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace plat {

int ProcessorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : static_cast<int>(n);
}

int ProcessorType() {
#if defined(__x86_64__)
    return 586;  // every 64-bit x86 is at least a family-5 part
#elif defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 386;  // no CPUID: a 386 or early 486
    unsigned family = (eax >> 8) & 0xF;
    if (family >= 5) return 586;
    return family == 4 ? 486 : 386;
#else
    return 0;
#endif
}

std::string ProgramDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace plat
