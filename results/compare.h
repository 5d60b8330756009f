// SPDX-License-Identifier: GPL-3.0-or-later
// --compare: the tests of several result documents side by side, each
// file's rate and score and their change against the first file.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct CompareFigures {
    std::optional<double> rate, score;
};

// One test (or mark, or total) and its figures in each document; a
// document that lacks it has neither figure.
struct CompareRow {
    std::string section;  // "CPU", "Disk", "Video"
    std::string test;     // "Linpack", "drive / cached", "overall mark", ...
    std::vector<CompareFigures> figures;
};

// The row of the balanced mark (cpu.marks.balanced), after the Part's three marks.
inline constexpr const char* kBalancedMarkRow = "balanced mark";
// The row of the drift probe's level (its rate: millions of probe steps per second).
inline constexpr const char* kDriftLevelRow = "drift probe level";

// The rows of all documents, in the order the results log shows them.
std::vector<CompareRow> compare_rows(const std::vector<nlohmann::json>& docs);

// A figure as the tables show it: from 100000 on whole, below to six
// significant digits, in both cut off as the log truncates (917354.9 is
// "917354"); "-" for none.
std::string figure_text(std::optional<double> v);

// The change from `base` to `value` in per cent, one decimal ("+25.0%",
// "-20.0%", "0.0%"); "-" when either is missing or base is 0.
std::string change_text(std::optional<double> base, std::optional<double> value);

// The table --compare prints: the files numbered [1], [2], ... under their
// names, then a line per row. A test or drive name longer than
// kMaxCompareName bytes is shortened there to its start and its end with
// "..." between; the documents keep it whole.
constexpr size_t kMaxCompareName = 60;
std::string compare_table(const std::vector<nlohmann::json>& docs, const std::vector<std::string>& names);

// Where --compare puts what it makes besides the table.
struct CompareOutputs {
    std::string jsonFile, csvFile;      // the comparison as JSON, as CSV; "-": standard output; empty: none
    bool tableToStandardError = false;  // standard output carries a document
};

// Reads every file and prints the table (and writes the outputs): 0; a
// file that is no result document is named on standard error: 2; an
// output that could not be written: 1.
int compare_command(const std::vector<std::string>& files, const CompareOutputs& outputs = {});
