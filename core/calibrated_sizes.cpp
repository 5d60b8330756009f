// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibrated_sizes.h"

#include "kernels/assign.h"
#include "kernels/bitops.h"
#include "kernels/nnet.h"
#include "kernels/numsort.h"
#include "kernels/strsort.h"

// Looks up the sizes a self-sizing test settled on and passes them to the result record. They are
// read from the kernels' shared parameter structures, so the call belongs after a try and before
// anything changes them again.
std::vector<CalibratedSize> calibrated_sizes(int fid) {
    switch (fid) {
        case 0: return {{"arrays", global_numsortstruct.numarrays}, {"array_size", global_numsortstruct.arraysize}};
        case 1: return {{"arrays", global_strsortstruct.numarrays}, {"array_size", global_strsortstruct.arraysize}};
        case 2:
            return {{"runs", global_bitopstruct.bitoparraysize}, {"words", global_bitopstruct.bitfieldarraysize}};
        case 6: return {{"tables", global_assignstruct.numarrays}};
        case 9: return {{"trainings", global_nnetstruct.loops}};
        default: return {};
    }
}

// A test without a case still records, with an empty list.
void record_calibrated_sizes(int fid) { record_try_sizes(calibrated_sizes(fid)); }
