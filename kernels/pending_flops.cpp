// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/flops/flops.h"
#include "core/pending.h"

FlopStruct global_flopstruct;

uint32_t DoFlops() {
    mark_test_not_built("DoFlops");
    return 0;
}
