// For death tests: the child prints each message box to stderr, where the
// parent's pattern can see it.
#pragma once

namespace katest {
// Prints "box: <text> / <caption> / <icon>" for every box from now on.
void print_boxes_to_stderr();
}  // namespace katest
