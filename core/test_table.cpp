// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU suite in run order.
#include "core/test_table.h"

#include "core/harness.h"
#include "kernels/assign.h"
#include "kernels/bitops.h"
#include "kernels/fft.h"
#include "kernels/flops/flops.h"
#include "kernels/fourier.h"
#include "kernels/huffman.h"
#include "kernels/matrixops.h"
#include "kernels/nnet.h"
#include "kernels/numsort.h"
#include "kernels/speed.h"
#include "kernels/strsort.h"

namespace {
// The double nearest 0.001, which lies just above it: a mean that is a whole
// multiple of 1000 shows its exact thousands (0.001L lies below and would
// show one less).
const long double kThousandth = 0.001;
}  // namespace

// Row order carries meaning. The first row must be FirstInteger, which restarts globalindex, and
// FirstFpu must precede the Fpu rows. The numeric sort must come right before the string sort,
// because its mean waits in tempindex2 for the averaged line. Six rows count as integer and five
// as floating-point, matching the 1/6, 0.2 and 1/11 in write_overall_score, so a changed mark or a
// new row needs those factors changed too. The scale affects only the printed rate: a BitOps mean
// of 5411828 shows as 5411 and still scores 100.
cpu_test cpu_tests[kNumTests] = {
    {"Performing Hashing/Sorting algorithms", DoNumSort, &global_numsortstruct.sortspersec,
     &global_numsortstruct.request_secs,
     [] {
         global_numsortstruct.adjust = 0;
         // The record is global and outlives a run, so the starting size is put back here; a
         // second run in the same process then begins from the same values as the first.
         global_numsortstruct.arraysize = 8111;
     },
     44.695, 70.533, Mark::FirstInteger, Shown::None, 1, nullptr,
     "numeric sort", "arrays sorted"},
    {"Performing Hashing/Sorting algorithms", DoStringSort, &global_strsortstruct.sortspersec,
     &global_strsortstruct.request_secs,
     [] {
         global_strsortstruct.adjust = 0;
         global_strsortstruct.arraysize = 8111;
     },
     2.275, 2.275, Mark::Integer, Shown::SortAverage, 1, "test %d.) Sorts/Hashes per second:  %.1f;  Score:  %ld",
     "string sort", "arrays sorted"},
    {"Performing Bitwise Operations", DoBitops, &global_bitopstruct.bitopspersec, &global_bitopstruct.request_secs,
     [] {
         global_bitopstruct.adjust = 0;
         global_bitopstruct.bitfieldarraysize = 32768;
     },
     5411828.0, 5022228.0, Mark::Integer, Shown::Whole, kThousandth, "test %d.) BitOps per second:  %ld;  Score:  %ld",
     "bitfield operations", "bit operations"},
    {"Performing Flops algorithms", DoFlops, &global_flopstruct.flops, &global_flopstruct.request_secs, nullptr,
     757.0, 1379.0, Mark::FirstFpu, Shown::Whole, 1, "test %d.) KFlops per second:  %ld;  Score:  %ld",
     "Linpack", "thousand floating-point operations"},
    {"Performing Integration algortithms", DoFourier, &global_fourierstruct.fflops,
     &global_fourierstruct.request_secs, [] { global_fourierstruct.arraysize = 10; }, 4.0, 3.1, Mark::Fpu,
     Shown::Fraction, 1, "test %d.) Integrations per second:  %.2f;  Score:  %ld",
     "Fourier integration", "integrations"},
    {"Performing Transformation algorithms", DoFourierTransform, &global_fftstruct.fflops,
     &global_fftstruct.request_secs, nullptr, 23.01, 24.4115, Mark::Fpu, Shown::Fraction, 1,
     "test %d.) Transformations per second:  %.1f;  Score:  %ld",
     "Fourier transforms", "transformations"},
    {"Performing Linear Pointer arithmetic", DoAssign, &global_assignstruct.iterspersec,
     &global_assignstruct.request_secs, [] { global_assignstruct.adjust = 0; }, 1.1498, 1.184, Mark::Integer,
     Shown::Whole, 100, "test %d.) Pointer Iterations per second:  %ld;  Score:  %ld",
     "assignment", "assignment problems solved"},
    {"Performing Modular algorithms", DoSpeedTest, &global_sspstruct.iterspersec, &global_sspstruct.request_secs,
     nullptr, 0.0347, 0.0347, Mark::Integer, Shown::Whole, 10000,
     "test %d.) Modulation Iterations per second:  %ld;  Score:  %ld",
     "modular speed", "iterations"},
    {"Performing Zip/Unzip Compression/Decompresion", DoComp, &global_compstruct.iterspersec,
     &global_compstruct.request_secs, nullptr, 150000.03, 116000.03, Mark::Integer, Shown::Whole, kThousandth,
     "test %d.) KB/s Compressed & Decompressed:  %ld;  Score:  %ld",
     "Huffman compression", "bytes compressed and decompressed"},
    {"Performing Fuzzy learning algorithms", DoNNET, &global_nnetstruct.iterspersec, &global_nnetstruct.request_secs,
     [] { global_nnetstruct.adjust = 0; }, 0.677, 0.88, Mark::Fpu, Shown::WholeByIndex, 1,
     "test %d.) Patterns Iterated per second:  %ld;  Score:  %ld",
     "neural network", "training passes"},
    {"Performing Nonlinear Matrix Operations", DoMatrixOps, &global_matrixopsstruct.iterspersec,
     &global_matrixopsstruct.request_secs, nullptr, 1631.1, 718.055, Mark::Fpu, Shown::Whole, 1,
     "test %d.) MatrixOps per second:  %ld;  Score:  %ld",
     "matrix eigenvalues", "matrix operations"},
};

const char* const kDoneTestingCaption = "Done Testing!";

// Only the upper end is checked: after fid 9 comes the caption of the last test, after fid 10
// "Done Testing!".
const char* caption_after(int fid) {
    return fid + 1 < kNumTests ? cpu_tests[fid + 1].caption : kDoneTestingCaption;
}

// GoMain sets every flag back to 1 when a run starts, so a flag cleared before that call has no
// effect on the run; cpu_section skips tests whose flag is 0.
int tests_to_do[kNumTests] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Reads the record through the table's pointer, so it gives whatever the latest try left there and
// must be called after that try's thread has ended. An fid outside the table gives 0.0.
double getscore(int fid) { return fid >= 0 && fid < kNumTests ? *cpu_tests[fid].rate : 0.0; }

// GoMain must set global_min_seconds first, since the value is copied: a later change reaches the
// tests only through another call. Each row needs a non-null request_secs pointer.
void set_request_secs() {
    for (const cpu_test& t : cpu_tests) *t.request_secs = global_min_seconds;
}

void reset_test_records() {
    // Rows with a null reset, such as Linpack and the Fourier transforms, have nothing put back
    // between runs.
    for (const cpu_test& t : cpu_tests)
        if (t.reset != nullptr) t.reset();
}
