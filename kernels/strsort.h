// String sort: heap sorts of packed length-prefixed strings.
#pragma once
#include <cstdint>

#include "kernels/numsort.h"

extern SortStruct global_strsortstruct;

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoStringSort();
