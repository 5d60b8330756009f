// SPDX-License-Identifier: GPL-3.0-or-later
// The tests whose multi-threaded figure measures the operating system's
// memory management more than the processors: every vector they use is
// taken from the page allocator and given back to it, and every give-back
// interrupts each processor the program runs on.
#pragma once
#include <string>
#include <vector>

// Their indexes in the test table: Fourier integration, Fourier
// transforms, Huffman compression.
inline constexpr int kAllocatorBoundTests[3] = {4, 5, 8};
bool is_allocator_bound_test(int index);

// The note for a multi-threaded run that measured the tests `names`
// ("Fourier integration", ...); "" for none.
std::string allocator_bound_note(const std::vector<std::string>& names);
