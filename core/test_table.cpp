// The CPU suite in run order: entry functions and progress captions.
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

TestFunc funcpointer[kNumTests] = {DoNumSort, DoStringSort, DoBitops,  DoFlops,
                                   DoFourier, DoFourierTransform, DoAssign, DoSpeedTest,
                                   DoComp,    DoNNET,    DoMatrixOps};

const char* const ftestnames[kNumTests + 1] = {
    "Performing Hashing/Sorting algorithms",
    "Performing Hashing/Sorting algorithms",
    "Performing Bitwise Operations",
    "Performing Flops algorithms",
    "Performing Integration algortithms",
    "Performing Transformation algorithms",
    "Performing Linear Pointer arithmetic",
    "Performing Modular algorithms",
    "Performing Zip/Unzip Compression/Decompresion",
    "Performing Fuzzy learning algorithms",
    "Performing Nonlinear Matrix Operations",
    "Done Testing!",
};

int tests_to_do[kNumTests] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

double getscore(int fid) {
    switch (fid) {
        case 0: return global_numsortstruct.sortspersec;
        case 1: return global_strsortstruct.sortspersec;
        case 2: return global_bitopstruct.bitopspersec;
        case 3: return global_flopstruct.flops;
        case 4: return global_fourierstruct.fflops;
        case 5: return global_fftstruct.fflops;
        case 6: return global_assignstruct.iterspersec;
        case 7: return global_sspstruct.iterspersec;
        case 8: return global_compstruct.iterspersec;
        case 9: return global_nnetstruct.iterspersec;
        case 10: return global_matrixopsstruct.iterspersec;
        default: return 0.0;
    }
}

void set_request_secs() {
    global_numsortstruct.request_secs = global_min_seconds;
    global_strsortstruct.request_secs = global_min_seconds;
    global_bitopstruct.request_secs = global_min_seconds;
    global_flopstruct.request_secs = global_min_seconds;
    global_fourierstruct.request_secs = global_min_seconds;
    global_assignstruct.request_secs = global_min_seconds;
    global_compstruct.request_secs = global_min_seconds;
    global_nnetstruct.request_secs = global_min_seconds;
    global_matrixopsstruct.request_secs = global_min_seconds;
    global_sspstruct.request_secs = global_min_seconds;
    global_fftstruct.request_secs = global_min_seconds;
}

void reset_test_records() {
    global_numsortstruct.adjust = 0;
    global_numsortstruct.arraysize = 8111;
    global_strsortstruct.adjust = 0;
    global_strsortstruct.arraysize = 8111;
    global_bitopstruct.adjust = 0;
    global_bitopstruct.bitfieldarraysize = 32768;
    global_fourierstruct.arraysize = 10;
    global_assignstruct.adjust = 0;
    global_nnetstruct.adjust = 0;
}
