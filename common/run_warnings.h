// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the machine was in a state to measure: short sentences for a
// user, from the conditions at the start and the end of the run, the build
// and the CPU tests' spread.
#pragma once
#include <string>
#include <vector>

#include "common/build_info.h"
#include "common/result_record.h"
#include "plat/conditions.h"

// Per cent of all processors' time that other programs used between the two
// samples (the run's own and the hypervisor's share left out), and the per
// cent the hypervisor took; -1 when the samples cannot say.
double other_cpu_percent(const plat::ConditionSample& start, const plat::ConditionSample& end);
double steal_percent(const plat::ConditionSample& start, const plat::ConditionSample& end);

// An OpenGL renderer that draws with the processors (Mesa's llvmpipe,
// softpipe and swrast, and the like).
bool is_software_renderer(const std::string& renderer);

// What the processors' cooling, the power supply, swapping, the display's
// OpenGL (`glRenderer`, "" when not asked) and the tested drives say about
// the figures.
std::vector<std::string> device_warnings(const plat::ConditionSample& start, const plat::ConditionSample& end,
                                         const std::string& glRenderer, const std::vector<DiskDriveRecord>& drives);

std::vector<std::string> run_warnings(const plat::ConditionSample& start, const plat::ConditionSample& end,
                                      int logicalCores, const BuildInfo& build,
                                      const std::vector<CpuTestRecord>& cpu, bool longTest);
