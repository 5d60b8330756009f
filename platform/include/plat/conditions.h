// The state the machine is in, sampled cheaply (a few small file reads) at
// the start and the end of a run: how busy it is, how its processors are
// clocked, whether it is a guest of a hypervisor.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct ConditionSample {
    bool valid = false;         // the processor time counters could be read
    double loadAverage = 0.0;   // over the last minute
    uint64_t busyTicks = 0;     // all processors' time spent working, steal included
    uint64_t totalTicks = 0;    // all processors' time, idle included
    uint64_t stealTicks = 0;    // taken by the hypervisor for other guests
    uint64_t ownTicks = 0;      // this process and its waited-for children
    std::string governor;       // the first processor's frequency governor, "" when none
    bool hypervisor = false;    // the processor says it runs under a hypervisor
};

// From <root>/proc/loadavg, /proc/stat, /proc/self/stat, /proc/cpuinfo and
// the cpufreq entries in /sys (root "/" for this machine).
ConditionSample SampleConditions(const std::string& root = "/");

}  // namespace plat
