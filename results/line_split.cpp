// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/line_split.h"

size_t split_result_lines(char* bytes, size_t size, void (*line)(const char* text, void* context), void* context) {
    size_t lines = 0, start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != '\n') continue;
        // The CR of a CR LF pair goes; any other last byte is the line's own.
        if (i > start && bytes[i - 1] == '\r') bytes[i - 1] = '\0';
        bytes[i] = '\0';
        line(bytes + start, context);
        ++lines;
        start = i + 1;
    }
    return lines;
}
