// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reference.h"

// Holds the reference durations and nominal counts for the video lines, and the running sums that
// DoStringInput and DoVideoInput build up.
const int32_t bindex2[6] = {9153, 12829, 17716, 24125, 23083, 36242};
const int32_t bindex3[6] = {9153, 12829, 17716, 24125, 23083, 36242};
const int32_t pixels1[6] = {1250, 200, 420, 2000, 200, 170};
const int32_t pixels2[6] = {1700, 200, 850, 2000, 200, 170};
const float totalscore = 100.0f;

float globalindex = 0, intindex = 0, fpindex = 0, tempindex2 = 0;
int32_t videoglobal = 0;
