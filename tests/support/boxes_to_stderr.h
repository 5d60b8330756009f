// SPDX-License-Identifier: GPL-3.0-or-later
// For death tests: the child prints each message box to stderr, where the
// parent's pattern can see it.
#pragma once

namespace qbxtest {
// Prints "box: <text> / <caption> / <icon>" for every box from now on, the
// icon as "stop" or "other", and gives each box its default answer.
void print_boxes_to_stderr();
}  // namespace qbxtest
