// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/drift_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/sink.h"
#include "common/statistics.h"
#include "plat/clock.h"

const char* const kDriftProbeUnit = "million probe steps";

namespace {

// One pass of the work. Each step depends on the one before, so the pass
// cannot be shortened, vectorised or folded; the result goes to the sink.
uint64_t probe_pass(uint64_t x) {
    for (uint32_t i = 0; i < kDriftProbeSteps; ++i) {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9u;
        x ^= x >> 32;
    }
    return x;
}

std::vector<double> readings_of(const std::vector<double>& rates) {
    std::vector<double> kept;
    for (double r : rates)
        if (r > 0 && std::isfinite(r)) kept.push_back(r);
    return kept;
}

}  // namespace

double drift_probe_rate() {
    uint64_t fastest = 0;
    uint64_t x = 0x9E3779B97F4A7C15u;
    for (int k = 0; k < kDriftProbeRepeats; ++k) {
        const uint64_t start = plat::ClockUs();
        x = probe_pass(x);
        const uint64_t elapsed = plat::ClockUs() - start;
        if (elapsed > 0 && (fastest == 0 || elapsed < fastest)) fastest = elapsed;
    }
    sink_add(x);
    if (fastest == 0) return 0.0;
    return static_cast<double>(kDriftProbeSteps) / static_cast<double>(fastest);  // steps per microsecond
}

double drift_change_percent(const std::vector<double>& rates) {
    std::vector<double> kept = readings_of(rates);
    if (kept.size() < 2) return 0.0;
    std::sort(kept.begin(), kept.end());
    // From four readings on, the single fastest and slowest are left out: on
    // a busy machine one reading now and then runs a few per cent off
    // (another program on the core, or its sibling idle for a moment), while
    // a change of the machine's speed lasts and shows in several readings.
    const size_t trim = kept.size() >= 4 ? 1 : 0;
    const double low = kept[trim], high = kept[kept.size() - 1 - trim];
    return (high - low) * 100 / low;
}

double drift_level(const std::vector<double>& rates) {
    const std::vector<double> kept = readings_of(rates);
    return kept.empty() ? 0.0 : mean_of(kept.data(), kept.size());
}

std::string drift_warning(const std::vector<double>& rates) {
    const double change = drift_change_percent(rates);
    if (!(change > kDriftWarningPercent)) return "";
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "The processor's speed changed by %.1f %% during the run: the drift probe, the same work "
                  "timed between the tests, ran that much faster at its fastest than at its slowest, so the "
                  "tests' figures were measured at different speeds of the machine.",
                  change);
    return buf;
}
