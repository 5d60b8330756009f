// The result record as a JSON document ("quobrix-result", version 1), the
// machine-readable form of a run. docs/results-format.md describes it.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "common/result_record.h"

// The document itself, its keys in the order they are written.
nlohmann::ordered_json result_document(const ResultRecord& r);
// The document's text, UTF-8, ending in a newline. Bytes of the log that
// are not UTF-8 become U+FFFD.
std::string result_json_text(const ResultRecord& r);
std::string result_json_text(const nlohmann::ordered_json& doc);
// Writes it to `path` through the safe file replace: the old file stays
// as it was when writing fails. False with the layer's last error set.
bool write_result_json(const std::string& path, const ResultRecord& r);
