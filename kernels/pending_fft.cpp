// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/fft.h"
#include "core/pending.h"

FFTstruct global_fftstruct;

uint32_t DoFourierTransform() {
    mark_test_not_built("DoFourierTransform");
    return 0;
}
