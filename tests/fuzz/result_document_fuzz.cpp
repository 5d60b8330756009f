// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a JSON result document as --compare and --report read
// it. Whatever the bytes, reading either refuses them with a reason or
// gives a document that the comparison table, the report's model and the
// history's summary take, and that can be written out again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "history/run_summary.h"
#include "results/compare.h"
#include "results/report_marks.h"
#include "results/report_model.h"
#include "results/document_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<nlohmann::json> doc = result_document_from_bytes(bytes, &error);
    if (!doc) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::vector<nlohmann::json> docs = {*doc, *doc};
    const std::string table = compare_table(docs, {"a", "b"});
    if (table.empty()) std::abort();
    const std::vector<ReportSource> sources = {{"a", *doc, 1}, {"b", *doc, 2}};
    (void)build_report_model(sources);
    (void)mark_trends(sources);
    std::string why;
    (void)history::summarize_document(doc->dump(-1, ' ', false, nlohmann::json::error_handler_t::strict), &why);
    return 0;
}
