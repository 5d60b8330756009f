// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/assign.h"
#include "core/pending.h"

AssignStruct global_assignstruct;

uint32_t DoAssign() {
    mark_test_not_built("DoAssign");
    return 0;
}
