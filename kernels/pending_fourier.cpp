// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/fourier.h"
#include "core/pending.h"

FourierStruct global_fourierstruct;

uint32_t DoFourier() {
    mark_test_not_built("DoFourier");
    return 0;
}
