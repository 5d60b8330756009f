// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/run_warnings.h"

#include <cctype>
#include <cstdio>

namespace {

// Shares of the machine that are worth a word: below them the scores are
// within their usual spread.
constexpr double kOtherCpuPercent = 10.0;
// The comparison is inclusive, so a share of exactly 2 % already warns.
constexpr double kStealPercent = 2.0;

// Accepts two samples only when both are valid and the total tick count rose between them. After
// true, total is above 0, so callers can divide by it; after false it is left as it was.
bool deltas(const plat::ConditionSample& a, const plat::ConditionSample& b, double* total) {
    if (!a.valid || !b.valid || b.totalTicks <= a.totalTicks) return false;
    *total = static_cast<double>(b.totalTicks - a.totalTicks);
    return true;
}

// fmt must consume exactly one double. snprintf cuts the text at 199 characters, which the
// sentences passed here stay well under.
std::string format(const char* fmt, double v) {
    char buf[200];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

// Takes what is left of the busy ticks once the stolen and own ticks are subtracted, as a share of
// all ticks. With 1000 total, 400 busy, 50 stolen and 200 own, 150 remain, which gives 15 %. A
// negative remainder becomes 0, so -1 keeps its single meaning of samples that cannot be compared.
double other_cpu_percent(const plat::ConditionSample& a, const plat::ConditionSample& b) {
    double total = 0;
    if (!deltas(a, b, &total)) return -1;
    // Each counter is converted before the subtraction, so one that went down gives a negative
    // difference instead of wrapping around.
    double busy = static_cast<double>(b.busyTicks) - static_cast<double>(a.busyTicks);
    double steal = static_cast<double>(b.stealTicks) - static_cast<double>(a.stealTicks);
    double own = static_cast<double>(b.ownTicks) - static_cast<double>(a.ownTicks);
    double other = busy - steal - own;
    return other > 0 ? other / total * 100 : 0.0;
}

// Works like other_cpu_percent on the stolen ticks alone: 30 of 1000 gives 3 %, and a counter that
// fell gives 0.
double steal_percent(const plat::ConditionSample& a, const plat::ConditionSample& b) {
    double total = 0;
    if (!deltas(a, b, &total)) return -1;
    double steal = static_cast<double>(b.stealTicks) - static_cast<double>(a.stealTicks);
    return steal > 0 ? steal / total * 100 : 0.0;
}

// Checks each condition independently and appends its sentence, so several can appear together, in
// this fixed order. The list is empty when nothing applies.
std::vector<std::string> run_warnings(const plat::ConditionSample& start, const plat::ConditionSample& end,
                                      int logicalCores, const BuildInfo& build,
                                      const std::vector<CpuTestRecord>& cpu, bool longTest) {
    std::vector<std::string> w;
    const double other = other_cpu_percent(start, end);
    // The -1 for samples that cannot be compared lies below the threshold, so it adds no sentence;
    // the steal test further down relies on the same.
    if (other >= kOtherCpuPercent)
        w.push_back(format("Other programs used %.0f %% of the CPU during the run: scores are low and unstable", other));
    // An unknown processor count, 0 or negative, is taken as one processor.
    const int cores = logicalCores > 0 ? logicalCores : 1;
    // Both limits must be met. On 8 processors the load has to reach 4.0; on one processor half
    // would be 0.5, so the floor of 1.0 decides instead.
    if (start.loadAverage >= 1.0 && start.loadAverage >= 0.5 * cores) {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "The machine was busy when the run started (load average %.1f on %d processors): scores may be low",
                      start.loadAverage, cores);
        w.push_back(buf);
    }
    if (start.governor == "powersave" || end.governor == "powersave")
        w.push_back("The processors' frequency governor is \"powersave\": they run slowly, so scores are low");
    if (start.hypervisor)
        w.push_back("This is a virtual machine: its processors are shared with other guests, so scores vary from run to run");
    // Measured separately from the hypervisor flag, so a virtual machine that also lost time gets
    // both sentences.
    const double steal = steal_percent(start, end);
    if (steal >= kStealPercent)
        w.push_back(format("The hypervisor gave %.0f %% of the CPU time to other guests during the run: scores are low "
                           "and unstable",
                           steal));
    if (!build.optimized)
        w.push_back("This program was built without optimization: its scores are far below a release build's");
    if (!build.sanitizer.empty())
        w.push_back("This program was built with the " + build.sanitizer +
                    " sanitizer: its scores also measure the sanitizer's checks");
    if (longTest)
        for (const CpuTestRecord& t : cpu)
            if (!t.reached_bound)
                w.push_back(std::string("The ") + t.name +
                            " test did not settle within ten tries: its score is unstable");
    return w;
}

// Looks for known names anywhere in a lower-case copy, so "llvmpipe (LLVM 15, 256 bits)" matches
// despite its suffix. An empty string matches none of them.
bool is_software_renderer(const std::string& renderer) {
    std::string r;
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char for
    // bytes above 127.
    for (char c : renderer) r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

// Uses a counter only when both samples carry it, since a difference against a missing reading
// means nothing. An empty glRenderer adds no sentence.
std::vector<std::string> device_warnings(const plat::ConditionSample& start, const plat::ConditionSample& end,
                                         const std::string& glRenderer, const std::vector<DiskDriveRecord>& drives) {
    std::vector<std::string> w;
    if (start.throttleCounters && end.throttleCounters && end.throttleEvents > start.throttleEvents)
        w.push_back("The processors were slowed down to cool off during the run (thermal throttling): scores are low "
                    "and unstable");
    if (start.onBattery || end.onBattery)
        w.push_back("The machine ran on battery: its processors may be slowed down to save power, so scores may be low");
    if (start.swapCounters && end.swapCounters) {
        // The sum means something only if neither counter went down, which the next condition
        // checks before the figure is used. Pages in from 100 to 140 and out from 50 to 60 give
        // 50.
        const uint64_t pages = (end.swapPagesIn - start.swapPagesIn) + (end.swapPagesOut - start.swapPagesOut);
        if (end.swapPagesIn >= start.swapPagesIn && end.swapPagesOut >= start.swapPagesOut && pages > 0) {
            char buf[200];
            // The cast matches %llu on platforms where uint64_t is a different type.
            std::snprintf(buf, sizeof buf,
                          "The system swapped memory to disk during the run (%llu pages): scores are low and unstable",
                          static_cast<unsigned long long>(pages));
            w.push_back(buf);
        }
    }
    if (is_software_renderer(glRenderer))
        w.push_back("OpenGL draws in software on this display (" + glRenderer +
                    "): the 3-D score measures the processors, not a graphics card");
    // Adds one sentence per drive with a recorded refusal; its ending depends on whether an
    // uncached rate was measured anyway.
    for (const DiskDriveRecord& d : drives)
        if (!d.caching_refused.empty())
            w.push_back("Caching could not be switched off for drive " + d.drive +
                        (d.uncached.measured ? ": its uncached rate measures the cache"
                                             : ": it has no uncached rate and no score"));
    return w;
}
