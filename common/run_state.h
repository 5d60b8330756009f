// SPDX-License-Identifier: GPL-3.0-or-later
// What a run reads besides the preferences: the processor line of its
// header, the minimum measured time and the drives a batch run asked for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern char processor[120];          // processor count and name, for the run's header
extern uint32_t global_min_ticks;    // the shortest timed iteration a test sizes its work to
extern uint32_t global_min_seconds;  // the seconds one try of a CPU test measures
// Directories named by --drive; empty: the drives ticked in the Drives menu.
extern std::vector<std::string> batch_drive_requests;
