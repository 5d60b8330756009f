#include "ui/batch_report.h"

#include "common/result_record.h"
#include "ui/result_json.h"

std::vector<ReportSource> run_report_sources() {
    // The same document --json writes, so that both say the same.
    return {{"this run", nlohmann::json::parse(result_json_text(result_record), nullptr, false)}};
}
