// Placeholder until the test is built: the record exists, the entry measures
// nothing and says so, so a run reports the test as not built.
#include "kernels/huffman.h"
#include "core/pending.h"

CompStruct global_compstruct;

uint32_t DoComp() {
    mark_test_not_built("DoComp");
    return 0;
}
