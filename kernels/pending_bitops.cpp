// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/bitops.h"
#include "core/pending.h"

BitOpStruct global_bitopstruct;

uint32_t DoBitops() {
    mark_test_not_built("DoBitops");
    return 0;
}
