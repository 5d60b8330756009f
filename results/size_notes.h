// SPDX-License-Identifier: GPL-3.0-or-later
// When documents compared measured a self-sizing test at different
// calibrated sizes (the assignment on 4 tables in one, 6 in the other),
// its figure moved with the size, not only with the machine: --compare and
// the report say so beside the figure.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The sizes of the CPU test `name` in one document as a short text, its
// tries' distinct sizes in order joined by "/", the fields by name: "tables
// 4", "array size 8111, arrays 2/3"; "" when the document holds none (a test of fixed
// size, an older document, a result file).
std::string calibrated_sizes_text(const nlohmann::json& doc, const std::string& name);

// "calibrated sizes differ: [1] tables 4; [2] tables 6" when at least two
// of the documents that hold sizes for the test hold different ones; ""
// otherwise.
std::string calibrated_size_note(const std::vector<nlohmann::json>& docs, const std::string& name);
