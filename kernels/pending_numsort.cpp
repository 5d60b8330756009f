// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/numsort.h"
#include "core/pending.h"

SortStruct global_numsortstruct;

uint32_t DoNumSort() {
    mark_test_not_built("DoNumSort");
    return 0;
}
