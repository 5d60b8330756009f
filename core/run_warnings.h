// Whether the machine was in a state to measure: short sentences for a
// user, from the conditions at the start and the end of the run, the build
// and the CPU tests' spread.
#pragma once
#include <string>
#include <vector>

#include "core/build_info.h"
#include "core/result_record.h"
#include "plat/conditions.h"

// Per cent of all processors' time that other programs used between the two
// samples (the run's own and the hypervisor's share left out), and the per
// cent the hypervisor took; -1 when the samples cannot say.
double other_cpu_percent(const plat::ConditionSample& start, const plat::ConditionSample& end);
double steal_percent(const plat::ConditionSample& start, const plat::ConditionSample& end);

std::vector<std::string> run_warnings(const plat::ConditionSample& start, const plat::ConditionSample& end,
                                      int logicalCores, const BuildInfo& build,
                                      const std::vector<CpuTestRecord>& cpu, bool longTest);
