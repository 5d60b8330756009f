/*
 * Keeps one flag per test, set by entry name and read by test number, so the name list must keep
 * the order of cpu_tests. Flags stay set until reset_not_built clears them.
 */
#include "core/pending.h"

#include <cstring>

#include "core/harness.h"

namespace {
bool g_not_built[kNumTests] = {};
}

// The entry names in table order; the placeholder entries report by name.
static const char* const kEntryNames[kNumTests] = {
    "DoNumSort", "DoStringSort", "DoBitops", "DoFlops", "DoFourier", "DoFourierTransform",
    "DoAssign", "DoSpeedTest", "DoComp", "DoNNET", "DoMatrixOps"};

// An unknown name sets no flag.
void mark_test_not_built(const char* entry_name) {
    for (int i = 0; i < kNumTests; ++i)
        if (std::strcmp(kEntryNames[i], entry_name) == 0) g_not_built[i] = true;
}

bool test_not_built(int fid) { return fid >= 0 && fid < kNumTests && g_not_built[fid]; }

void reset_not_built() {
    for (bool& b : g_not_built) b = false;
}
