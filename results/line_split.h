// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a result file's bytes, on their own (no log, no window), so
// that the rule can be exercised by itself.
#pragma once
#include <cstddef>

// Splits bytes[0, size) into lines in place: every line feed ends a line
// and a CR just before it is dropped; bytes after the last line feed are
// ignored. Calls line(text, context) for each line in order, with text a
// NUL-terminated string inside `bytes` (a NUL byte in a line ends its text
// early). Returns the number of lines.
size_t split_result_lines(char* bytes, size_t size, void (*line)(const char* text, void* context), void* context);
