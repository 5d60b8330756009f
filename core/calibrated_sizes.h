// SPDX-License-Identifier: GPL-3.0-or-later
// What a self-sizing test's calibration landed on, read from its parameter
// record after a try: its rate depends on it (the assignment's on its
// tables, the neural network's on its trainings), so the result record
// keeps it beside the rate.
#pragma once
#include <vector>

#include "common/result_record.h"

// The size fields of test fid's record as the last try left them, in the
// record's order; none for a test of fixed size or an index outside the table.
std::vector<CalibratedSize> calibrated_sizes(int fid);
// Hands them to the result record as the sizes of the try just made.
void record_calibrated_sizes(int fid);
