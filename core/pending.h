// Tests whose kernel is not built yet mark themselves here, so that the run
// reports them as not built instead of writing a rate that was never measured.
#pragma once

void mark_test_not_built(const char* entry_name);
// True if the test-table entry ran and reported itself as not built.
bool test_not_built(int fid);
void reset_not_built();
