// SPDX-License-Identifier: GPL-3.0-or-later
// The reference machine's values (score 100 on every test) and the
// accumulators of a run's marks.
#pragma once
#include <cstdint>

#include "plat/window.h"

// The CPU tests' reference rates are in the test table (core/test_table.h).
extern const int32_t bindex2[6];   // video reference durations, short test (ms)
extern const int32_t bindex3[6];   // video reference durations, long test (ms)
extern const int32_t pixels1[6];   // nominal video work counts, short test
extern const int32_t pixels2[6];   // nominal video work counts, long test
extern const float totalscore;

extern float globalindex, intindex, fpindex, tempindex2;
extern int32_t videoglobal;

// Appends the line of CPU test i (none for test 0).
void DoStringInput(int i, float theIndex, float theMean);
// Appends the overall-score line and the comparison with the reference machine.
void write_overall_score();
// Appends the line of video test i from `times`.
void DoVideoInput(plat::Window* hWnd, int i, int32_t vidtest, int32_t scores);
// Appends the total video score (full: with " VideoMarks") and its comparison.
void write_video_total(plat::Window* hWnd, bool full);

// Truncation toward zero to a signed 32-bit value, defined for every input:
// NaN gives 0, values beyond the range give its ends.
int32_t trunc32(long double v);
