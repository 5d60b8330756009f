// SPDX-License-Identifier: GPL-3.0-or-later
// What the store keeps in columns, read from a result document: the
// settings, the marks, the warnings' count and each test's figures.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace history {

struct TestFigures {
    const char* section = "";  // "cpu", "disk" (one per drive) or "video"
    int position = 0;          // the test's index in its section (a drive's place in the list)
    std::string name;          // the test's name, or the drive's root
    std::optional<double> rate, score;
    std::optional<double> half_width_percent;  // a CPU test's 95 % interval, in per cent of its rate
};

struct RunSummary {
    std::string sections = "all";
    bool multi_threaded = false;
    bool long_test = false;
    // A mark the run did not give stays empty. The disk mark is the mean of
    // the DiskMarks of the drives that completed.
    std::optional<double> overall, integer_mark, fpu_mark, disk_mark, video_mark;
    int warnings = 0;
    std::vector<TestFigures> tests;
};

// The summary of a "quobrix-result" document of version 1; empty, with
// `*error` set, when the text is not one.
std::optional<RunSummary> summarize_document(const std::string& text, std::string* error);
// The same for a document already read.
std::optional<RunSummary> summarize_document(const nlohmann::json& doc, std::string* error);

}  // namespace history
