// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement harness: one trustworthy rate per test and the
// confidence statistics.
#pragma once
#include <cstdint>

#include "common/progress_window.h"
#include "common/run_state.h"
#include "core/test_table.h"

extern int tests_to_do[kNumTests];

// One try: the test's entry on its own thread, below normal priority.
// False when the thread could not be started (the box has been shown).
bool run_one_try(int fid, double* rate);
int bench_with_confidence(float percent, int fid, double* mean, double* stdev, uint32_t* numtries);
void calc_confidence(const double* scores, double* c_half_interval, double* smean, double* sdev, int iscore);
int seek_confidence(double* scores, double newscore, double* c_half_interval, double* smean, double* sdev, int iscore);
double getscore(int fid);
// Copies global_min_seconds into every record's request_secs.
void set_request_secs();
// The per-run resets of the self-sizing records.
void reset_test_records();
