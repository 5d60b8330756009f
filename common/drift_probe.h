// SPDX-License-Identifier: GPL-3.0-or-later
// The drift probe: a fixed piece of work of a few milliseconds that the run
// driver times before the first CPU test, between the tests and after the
// last, never inside a try. The machine's own speed can change during a run
// (a virtual machine's host, a governor); the probe's rates show it, since
// the probe's work never changes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The probe's work: this many steps of a dependent integer chain (a
// multiply and two shifts each), the same instructions every time.
constexpr uint32_t kDriftProbeSteps = 1u << 21;
// A probe reading times the work this many times and keeps the fastest,
// since another program taking the processor only ever slows it down.
constexpr int kDriftProbeRepeats = 3;
// The unit of a probe rate, per second.
extern const char* const kDriftProbeUnit;

// Runs the probe on the calling thread: its rate, in millions of steps per
// second; 0 when the clock did not move (a probe too fast to time).
double drift_probe_rate();

// The change of the machine's speed that the rates show: the fastest less
// the slowest, in per cent of the slowest, from four readings on without
// the single fastest and the single slowest one (a reading alone that runs
// off is the moment's noise, not the machine's speed); 0 for fewer than
// two rates (rates of 0 are readings that timed nothing and are left out).
double drift_change_percent(const std::vector<double>& rates);
// The run's probe level: the mean of its rates (0 left out); 0 for none.
double drift_level(const std::vector<double>& rates);

// Beyond this change of speed within one run the figures of its tests are
// not comparable with each other or with another run's.
constexpr double kDriftWarningPercent = 5.0;
// The warning for a change beyond kDriftWarningPercent; "" otherwise.
std::string drift_warning(const std::vector<double>& rates);
