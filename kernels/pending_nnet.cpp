// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/nnet.h"
#include "core/pending.h"

NNetStruct global_nnetstruct;

uint32_t DoNNET() {
    mark_test_not_built("DoNNET");
    return 0;
}
