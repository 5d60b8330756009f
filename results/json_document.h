// SPDX-License-Identifier: GPL-3.0-or-later
// The result record as a JSON document ("quobrix-result", version 1, minor
// version 1), the
// machine-readable form of a run. docs/results-format.md describes it.
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result_record.h"

// The minor version this program writes: 1 added the run's times and host.
constexpr int kResultMinorVersion = 1;

// `ms` milliseconds since 1970-01-01 UTC in RFC 3339, UTC:
// "2027-01-02T03:05:31.123Z".
std::string rfc3339_utc(int64_t ms);

// The document itself, its keys in the order they are written.
nlohmann::ordered_json result_document(const ResultRecord& r);
// The document's text, UTF-8, ending in a newline. Bytes of the log that
// are not UTF-8 become U+FFFD.
std::string result_json_text(const ResultRecord& r);
std::string result_json_text(const nlohmann::ordered_json& doc);
// Writes it to `path` through the safe file replace: the old file stays
// as it was when writing fails. False with the layer's last error set.
bool write_result_json(const std::string& path, const ResultRecord& r);
