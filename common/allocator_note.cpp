// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/allocator_note.h"

// Picks out the tests whose figures depend on the page allocator and words the note about them.
// The check and the note share no state: the note lists whatever names it is given.
bool is_allocator_bound_test(int index) {
    for (int i : kAllocatorBoundTests)
        if (i == index) return true;
    return false;
}

std::string allocator_bound_note(const std::vector<std::string>& names) {
    if (names.empty()) return "";
    std::string list;
    // The separator goes before each name except the first: "A", then "A and B", then "A, B and
    // C".
    for (size_t k = 0; k < names.size(); ++k)
        list += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    return "In this multi-threaded run the figures of " + list +
           " measure the operating system's memory management more than the processors: every vector these "
           "tests use is taken fresh from the page allocator and given back to it (mmap and munmap), and each "
           "give-back makes the kernel interrupt every processor the program runs on, so on several threads "
           "these tests run slower than on one.";
}
