// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the result-file reader's line rule on any bytes. The
// lines it reports are checked against the rule worked out here on a copy
// (every line feed ends a line, a CR just before it goes, a NUL ends a
// line's text, bytes after the last line feed are ignored), and each text
// must lie inside the buffer, which is exactly as large as the input so
// that the address sanitizer sees any read past its end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "results/line_split.h"

namespace {

struct Seen {
    const char* begin;
    const char* end;
    std::vector<std::string> lines;
};

void on_line(const char* text, void* context) {
    auto* seen = static_cast<Seen*>(context);
    if (text < seen->begin || text >= seen->end) std::abort();
    seen->lines.emplace_back(text);
}

std::vector<std::string> expected_lines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') continue;
        size_t end = i;
        if (end > start && data[end - 1] == '\r') --end;
        std::string line(reinterpret_cast<const char*>(data) + start, end - start);
        lines.push_back(line.substr(0, line.find('\0')));
        start = i + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char* bytes = static_cast<char*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    Seen seen{bytes, bytes + (size ? size : 1), {}};
    size_t count = split_result_lines(bytes, size, on_line, &seen);
    if (count != seen.lines.size() || seen.lines != expected_lines(data, size)) std::abort();
    std::free(bytes);
    return 0;
}
