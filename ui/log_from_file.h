// SPDX-License-Identifier: GPL-3.0-or-later
// A result file's bytes shown as the results log.
#pragma once
#include <cstddef>

#include "plat/window.h"

// Appends the lines held in bytes[0, size) to the log, repainting hWnd;
// the buffer is changed in place. Bytes after the last line feed are ignored.
void append_result_lines(plat::Window* hWnd, char* bytes, size_t size);
