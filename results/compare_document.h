// SPDX-License-Identifier: GPL-3.0-or-later
// --compare --json: the comparison as a JSON document of its own
// ("quobrix-comparison", version 1; docs/quobrix-comparison.schema.json):
// the documents with their settings and machines, the warnings, and each
// test's figures per document with their change against the first.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

nlohmann::ordered_json comparison_document(const std::vector<nlohmann::json>& docs,
                                           const std::vector<std::string>& sources,
                                           const std::vector<std::string>& labels);
std::string comparison_json_text(const std::vector<nlohmann::json>& docs, const std::vector<std::string>& sources,
                                 const std::vector<std::string>& labels);
