// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/strsort.h"
#include "core/pending.h"

SortStruct global_strsortstruct;

uint32_t DoStringSort() {
    mark_test_not_built("DoStringSort");
    return 0;
}
