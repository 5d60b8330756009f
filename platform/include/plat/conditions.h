// SPDX-License-Identifier: GPL-3.0-or-later
// The state the machine is in, sampled cheaply (a few small file reads) at
// the start and the end of a run: how busy it is, how its processors are
// clocked, whether it is a guest of a hypervisor, whether its processors
// were slowed down to cool off, whether it runs on battery, whether it swaps.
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
    // Thermal throttling: every processor's core and package throttle
    // counters added up, when the kernel keeps them.
    bool throttleCounters = false;
    uint64_t throttleEvents = 0;
    // No external supply (mains, USB) is online and a system battery
    // discharges. Device batteries (a wireless mouse's) do not count.
    bool onBattery = false;
    // Pages swapped in and out since boot, when /proc/vmstat tells.
    bool swapCounters = false;
    uint64_t swapPagesIn = 0, swapPagesOut = 0;
};

// From <root>/proc/loadavg, /proc/stat, /proc/self/stat, /proc/cpuinfo,
// /proc/vmstat, the cpufreq and thermal_throttle entries of the processors
// and /sys/class/power_supply (root "/" for this machine).
ConditionSample SampleConditions(const std::string& root = "/");

}  // namespace plat
