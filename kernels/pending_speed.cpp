// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/speed.h"
#include "core/pending.h"

SSPstruct global_sspstruct;

uint32_t DoSpeedTest() {
    mark_test_not_built("DoSpeedTest");
    return 0;
}
