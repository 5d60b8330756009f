// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a result file's lines read back into a document. Every
// line is matched against every format a result file is read with, and each
// match must stay within its work bound; the document must be one the
// comparison table and the report's model take and that can be written
// out (bytes that are not UTF-8 are replaced).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "results/compare.h"
#include "results/report_model.h"
#include "results/document_reader.h"
#include "results/line_split.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    split_result_lines(
        bytes.data(), bytes.size(),
        [](const char* line, void* context) { static_cast<std::vector<std::string>*>(context)->emplace_back(line); },
        &lines);
    static const std::vector<const char*> formats = result_line_formats();
    for (const std::string& line : lines) {
        for (const char* format : formats) {
            std::vector<std::optional<double>> numbers;
            std::vector<std::string> texts;
            size_t work = 0;
            (void)match_result_line(format, line, &numbers, &texts, &work);
            if (work > kLineMatchWorkBound(std::strlen(format), line.size())) std::abort();
        }
    }
    const std::optional<nlohmann::json> doc = result_lines_document(lines);
    if (!doc) return 0;
    (void)doc->dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    (void)compare_table({*doc, *doc}, {"a", "b"});
    (void)build_report_model({{"a", *doc}, {"b", *doc}});
    return 0;
}
