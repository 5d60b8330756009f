// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/matrixops.h"
#include "core/pending.h"

MatrixOpsStruct global_matrixopsstruct;

uint32_t DoMatrixOps() {
    mark_test_not_built("DoMatrixOps");
    return 0;
}
