// SPDX-License-Identifier: GPL-3.0-or-later
// Result documents from where results are kept: a JSON results document
// (as --json writes it) or a result file of log lines (.BMF), both read into
// the one shape docs/results-format.md describes, so that whoever compares
// or shows results need not know where they came from.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Reads the file `source`. A JSON document must say "format":
// "quobrix-result" and "version": 1; a result file must hold the program's
// own lines (its banner or a result line), which are read with their fixed
// formats (see result_lines_document). Anything else — no regular file, too
// large, neither of the two — gives nullopt and a short reason in *error
// ("not a regular file", ...), without the path.
// `source` may also name a run of the history: its id ("17"), "@last" or
// "@-1" (the run before the last), "@-2" ...
std::optional<nlohmann::json> read_result_document(const std::string& source, std::string* error);

// The same for the bytes of a file already read. A JSON document is
// refused for every error its reading meets, each with its reason: a
// syntax error or a number beyond the range of a double (with the byte
// where it stands), nesting deeper than kMaxJsonDepth, the wrong format or
// version, sections of the wrong type.
std::optional<nlohmann::json> result_document_from_bytes(std::string_view bytes, std::string* error);

// The document a result file's lines make: the figures its result lines
// show, in the units of a JSON document (a line that shows a rate in
// thousands gives the rate itself). What a result file cannot hold (the
// machine, the build, the conditions, tries and spread, disk passes, video
// timings) is left out. Line 1 of the CPU tests shows the mean of the two
// sorts: it becomes one test, kSortsMeanName, with index 1 and "mean_of":
// [0, 1]. nullopt when no line is one the program writes.
std::optional<nlohmann::json> result_lines_document(const std::vector<std::string>& lines);

// The name of the test that stands for the mean of the numeric and the
// string sort, as line 1 of the CPU tests shows it.
extern const char* const kSortsMeanName;

// How deep a JSON document may nest (a result document nests five levels).
extern const size_t kMaxJsonDepth;

// Matches a result line against the printf format it was written with:
// literal characters, %d and %ld (a whole number), %.Nf (a decimal),
// %.Ng (a general number), %s (any text, the shortest that fits) and %%.
// The numbers in order into *numbers (nullopt for "inf" and "nan"), the
// text into *texts. Numbers are read with a '.' whatever the locale; one
// beyond the range of a double does not match.
// A format holds at most one %s, at its end or before a literal character
// (a second one, or a conversion right after it, never matches): so the
// work of a match, which *work receives in bytes looked at, stays within
// kLineMatchWorkBound.
bool match_result_line(const char* format, std::string_view line, std::vector<std::optional<double>>* numbers,
                       std::vector<std::string>* texts, size_t* work = nullptr);

// Every printf format of a line with figures that a result file is read
// with (the CPU tests', the marks', the disk's and the video's).
std::vector<const char*> result_line_formats();

// The most work one match may take: linear in the line's length.
constexpr size_t kLineMatchWorkBound(size_t formatLength, size_t lineLength) {
    return (formatLength + 4) * (lineLength + 1);
}
