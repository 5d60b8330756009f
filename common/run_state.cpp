// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/run_state.h"

// Gives the run's shared settings their starting values, with no drives requested.
char processor[120] = "";
uint32_t global_min_ticks = 60;
uint32_t global_min_seconds = 5;
std::vector<std::string> batch_drive_requests;
