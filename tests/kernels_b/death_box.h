// Death tests of the allocation-failure paths: inside the child, boxes are
// printed to stderr so that the parent can match their text and caption.
#pragma once

namespace kbtest {
// Prints every box as "box: <text> / <caption>" and answers it.
void print_boxes_to_stderr();
}  // namespace kbtest
