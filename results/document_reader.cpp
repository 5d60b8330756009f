// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/document_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>

#include "common/memory.h"
#include "common/result_record.h"
#include "core/test_table.h"
#include "history/results_store.h"
#include "plat/error.h"
#include "plat/file_replace.h"
#include "results/document_figures.h"
#include "results/run_history.h"
#include "results/log_file.h"
#include "results/line_split.h"

using nlohmann::json;

const char* const kSortsMeanName = "numeric and string sort (mean)";
const size_t kMaxJsonDepth = 64;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t digits(std::string_view t, size_t at) {
    size_t n = at;
    while (n < t.size() && is_digit(t[n])) ++n;
    return n - at;
}

// How printf spells a value that is no number.
size_t non_number_length(std::string_view t) {
    for (const char* word : {"-inf", "inf", "-nan", "nan"})
        if (t.substr(0, std::strlen(word)) == word) return std::strlen(word);
    return 0;
}

// The length of the number of conversion `conv` at the start of t, or 0.
size_t number_length(std::string_view t, char conv) {
    size_t n = t.size() > 0 && t[0] == '-' ? 1 : 0;
    size_t whole = digits(t, n);
    if (whole == 0) return 0;
    n += whole;
    if (conv == 'd') return n;
    if (n < t.size() && t[n] == '.') {
        size_t fraction = digits(t, n + 1);
        if (fraction == 0) return 0;
        n += 1 + fraction;
    }
    if (conv == 'g' && n < t.size() && t[n] == 'e') {
        size_t sign = n + 1 < t.size() && (t[n + 1] == '+' || t[n + 1] == '-') ? 1 : 0;
        size_t exponent = digits(t, n + 1 + sign);
        if (exponent == 0) return 0;
        n += 1 + sign + exponent;
    }
    return n;
}

// One match of a line against a format. The work is counted in bytes
// looked at, so that a test can hold it to its bound.
struct LineMatch {
    std::vector<std::optional<double>>* numbers;
    size_t work = 0;

    // Matches f from its start up to its end or its text conversion against
    // the start of *t, taking off what matched. Returns the format's rest
    // (past the "%s"; *text set) or its end, nullptr on a mismatch.
    const char* fixed_part(const char* f, std::string_view* t, bool* text) {
        *text = false;
        while (*f != '\0') {
            if (*f != '%' || f[1] == '%') {
                ++work;
                if (t->empty() || (*t)[0] != *f) return nullptr;
                f += *f == '%' ? 2 : 1;
                t->remove_prefix(1);
                continue;
            }
            ++f;
            while (*f == '.' || *f == 'l' || is_digit(*f)) ++f;  // precision and length
            const char conv = *f++;
            if (conv == 's') {
                *text = true;
                return f;
            }
            if (conv != 'd' && conv != 'f' && conv != 'g') return nullptr;
            if (size_t n = non_number_length(*t)) {
                work += n;
                if (conv == 'd') return nullptr;
                numbers->push_back(std::nullopt);
                t->remove_prefix(n);
                continue;
            }
            const size_t n = number_length(*t, conv);
            work += 2 * n + 1;  // scanned, then converted
            if (n == 0) return nullptr;
            double v = 0.0;
            if (std::from_chars(t->data(), t->data() + n, v).ec != std::errc()) return nullptr;
            numbers->push_back(v);
            t->remove_prefix(n);
        }
        return f;
    }

    // The whole line. A format holds at most one %s, which ends it or is
    // followed by a literal character: the text is the shortest that lets
    // the rest match, and its ends are tried only where that character
    // stands. Each try reads the rest's literals and numbers once, and the
    // numbers of two tries lie apart, so the work grows with the line's
    // length, not with its square.
    bool whole(const char* f, std::string_view t, std::string* text, bool* hasText) {
        f = fixed_part(f, &t, hasText);
        if (f == nullptr) return false;
        if (!*hasText) return t.empty();
        if (*f == '\0') {
            work += t.size();
            text->assign(t);
            return true;
        }
        if (*f == '%' && f[1] != '%') return false;  // a conversion right after the text: no bound
        const char next = *f;
        const size_t numbersBefore = numbers->size();
        for (size_t end = 0;; ++end) {
            const size_t at = t.find(next, end);
            work += (at == std::string_view::npos ? t.size() : at) - end + 1;
            if (at == std::string_view::npos) return false;
            end = at;
            std::string_view rest = t.substr(end);
            bool again = false;
            const char* stop = fixed_part(f, &rest, &again);
            if (again) return false;  // a second %s
            if (stop != nullptr && rest.empty()) {
                work += end;
                text->assign(t.substr(0, end));
                return true;
            }
            numbers->resize(numbersBefore);
        }
    }
};

}  // namespace

bool match_result_line(const char* format, std::string_view line, std::vector<std::optional<double>>* numbers,
                       std::vector<std::string>* texts, size_t* work) {
    LineMatch m{numbers};
    std::string text;
    const size_t numbersBefore = numbers->size();
    bool hasText = false;
    const bool ok = m.whole(format, line, &text, &hasText);
    if (work != nullptr) *work = m.work;
    if (!ok) {
        numbers->resize(numbersBefore);
        return false;
    }
    if (hasText) texts->push_back(std::move(text));
    return true;
}

namespace {

json figure(std::optional<double> v) { return v ? json(*v) : json(nullptr); }

// The lines the program writes besides the CPU tests', with the formats
// core/result_lines.cpp and disk/ write them with.
const char* const kBanner = "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)";
const char* const kModes[4] = {"Single Threaded Short Test On:", "Single Threaded Long Test On:",
                               "Multi-Threaded Short Test On:", "Multi-Threaded Long Test On:"};
const char* const kOverall = "OVERALL SCORE: %d QbxMarks  IntegerMark:  %d  FPUMark:  %d";
const char* const kDiskShort = "Performing Short Disk Test.";
const char* const kDiskLong = "Performing Long Disk Test.";
const char* const kCached = "Cached I/O performance is: %.3g Megabytes/sec for drive %s";
const char* const kUncached = "Uncached I/O performance is: %.2g Megabytes/sec for drive %s";
const char* const kDiskAverage = "Total Disk I/O performance for drive %s is: %.3g Megabytes/sec.";
const char* const kDiskScore = "Total Disk Score:  %ld DiskMarks";
const char* const kVideoHeading = "Performing Video Test ... ";
const char* const kVideoLines[6] = {
    "1.) Figure Drawing Test:  %ld figures drawn per second; Score:  %ld",
    "2.) Font Scrolling Test:  %.1f screens drawn per second; Score:  %ld",
    "3.) Line/Arc Drawing Test:  %ld lines drawn per second; Score:  %ld",
    "4.) BMP Drawing Test:  %.1f BMPs drawn per second; Score:  %ld",
    "5.) Window Invocation Test:  %.1f windows drawn per second; Score:  %ld",
    "6.) 3-D Rendering Test:  %.1f 3-D renders per second; Score:  %ld",
};
const char* const kThreeDNotMeasured = "6.) 3-D Rendering Test:  not measured, no OpenGL on this display; Score:  %ld";
const char* const kVideoTotals[2] = {"Total Video Score:  %ld VideoMarks", "Total Video Score:  %ld"};

}  // namespace

std::vector<const char*> result_line_formats() {
    std::vector<const char*> formats;
    for (const cpu_test& t : cpu_tests)
        if (t.line != nullptr) formats.push_back(t.line);
    for (const char* f : {kOverall, kCached, kUncached, kDiskAverage, kDiskScore, kThreeDNotMeasured}) formats.push_back(f);
    for (const char* f : kVideoLines) formats.push_back(f);
    for (const char* f : kVideoTotals) formats.push_back(f);
    return formats;
}

namespace {

// Bytes that are not UTF-8 become U+FFFD, as in a JSON document, so that
// the document (its drive names, its log) can be written out again. A line
// of ASCII, as the program writes them, is taken as it is.
void replace_non_utf8(std::string* line) {
    if (std::all_of(line->begin(), line->end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
    *line = json::parse(json(*line).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
}

// Whether a line starting with `c` can be one the program writes: a cheap
// test that spares every other line the comparison with every format.
bool can_start_known_line(char c) {
    static const std::array<bool, 256> starts = [] {
        std::array<bool, 256> table{};
        std::vector<const char*> lines = result_line_formats();
        for (const char* l : {kBanner, kDiskShort, kDiskLong, kVideoHeading}) lines.push_back(l);
        for (const char* l : kModes) lines.push_back(l);
        for (const char* l : lines) table[static_cast<unsigned char>(l[0])] = true;
        return table;
    }();
    return starts[static_cast<unsigned char>(c)];
}

// The document being built from a result file's lines.
struct LinesReader {
    bool known = false;  // a line the program writes was seen
    bool cpu = false, disk = false, video = false;
    std::optional<bool> multi, longTest;
    json cpuTests = json::array();
    json marks = nullptr;
    json drives = json::array();
    std::optional<int> loops;
    json videoTests = json::array();
    json videoTotal = nullptr;

    std::vector<std::optional<double>> numbers;
    std::vector<std::string> texts;

    bool match(const char* format, const std::string& line) {
        numbers.clear();
        texts.clear();
        return match_result_line(format, line, &numbers, &texts);
    }

    bool cpu_line(const std::string& line) {
        for (int i = 0; i < kNumTests; ++i) {
            const cpu_test& t = cpu_tests[i];
            if (t.line == nullptr || !match(t.line, line) || numbers[0] != i) continue;
            const std::optional<double> shown = numbers[1], score = numbers[2];
            std::optional<double> rate = shown;
            json test = {{"index", i}, {"name", t.name}, {"unit", t.unit}};
            switch (t.shown) {
                case Shown::SortAverage:
                    test["name"] = kSortsMeanName;
                    test["mean_of"] = {0, 1};
                    break;
                case Shown::Whole:
                    if (rate) {
                        // A rate in thousands of a huge figure may lie beyond a double: no figure then.
                        const long double scaled = static_cast<long double>(*rate) / t.scale;
                        rate = std::fabs(scaled) <= std::numeric_limits<double>::max()
                                   ? std::optional<double>(static_cast<double>(scaled))
                                   : std::nullopt;
                    }
                    break;
                case Shown::WholeByIndex:
                    // The line shows the rate times the score.
                    rate = rate && score && *score != 0 ? std::optional<double>(*rate / *score) : std::nullopt;
                    break;
                default:
                    break;
            }
            test["rate"] = figure(rate);
            test["score"] = figure(score);
            cpuTests.push_back(test);
            return cpu = true;
        }
        if (!match(kOverall, line)) return false;
        marks = {{"overall", figure(numbers[0])}, {"integer", figure(numbers[1])}, {"fpu", figure(numbers[2])}};
        return cpu = true;
    }

    json& drive_named(const std::string& name, const char* phase) {
        // A drive's lines follow each other: a phase seen already starts the next drive.
        if (drives.empty() || drives.back()["drive"] != name || !drives.back()[phase].is_null()) {
            json d = {{"drive", name},
                      {"complete", false},
                      {"cached", nullptr},
                      {"uncached", nullptr},
                      {"average_megabytes_per_second", nullptr},
                      {"score", nullptr}};
            if (loops) d["loops"] = *loops;
            drives.push_back(d);
        }
        return drives.back();
    }

    bool disk_line(const std::string& line) {
        if (line == kDiskShort || line == kDiskLong) {
            loops = line == kDiskLong ? 50 : 25;
            longTest = line == kDiskLong;
            return disk = true;
        }
        if (match(kCached, line) || match(kUncached, line)) {
            const char* phase = line[0] == 'C' ? "cached" : "uncached";
            drive_named(texts[0], phase)[phase] = {{"megabytes_per_second", figure(numbers[0])}};
            return disk = true;
        }
        if (match(kDiskAverage, line)) {
            drive_named(texts[0], "average_megabytes_per_second")["average_megabytes_per_second"] = figure(numbers[0]);
            return disk = true;
        }
        if (match(kDiskScore, line) && !drives.empty()) {
            drives.back()["score"] = figure(numbers[0]);
            drives.back()["complete"] = true;
            return disk = true;
        }
        return false;
    }

    bool video_line(const std::string& line) {
        if (line == kVideoHeading) return video = true;
        for (int i = 0; i < 6; ++i) {
            const bool missing3d = i == 5 && match(kThreeDNotMeasured, line);
            if (!missing3d && !match(kVideoLines[i], line)) continue;
            videoTests.push_back({{"name", video_test_name(i)},
                                  {"rate", missing3d ? json(nullptr) : figure(numbers[0])},
                                  {"score", figure(numbers[missing3d ? 0 : 1])},
                                  {"measured", !missing3d}});
            return video = true;
        }
        for (const char* total : kVideoTotals) {
            if (!match(total, line)) continue;
            videoTotal = figure(numbers[0]);
            return video = true;
        }
        return false;
    }

    json log = json::array();

    // A line in the order of the file: its figures taken, the line kept
    // for the document's log.
    void take(std::string line) {
        replace_non_utf8(&line);
        if (!line.empty() && can_start_known_line(line[0])) read(line);
        log.push_back(std::move(line));
    }

    void read(const std::string& line) {
        for (int m = 0; m < 4; ++m) {
            if (line != kModes[m]) continue;
            multi = m >= 2;
            longTest = m % 2 == 1;
            known = cpu = true;
            return;
        }
        if (line == kBanner || cpu_line(line) || disk_line(line) || video_line(line)) known = true;
    }

    json document() && {
        json settings = json::object();
        const int sections = int(cpu) + int(disk) + int(video);
        if (sections > 1) settings["sections"] = "all";
        else if (sections == 1) settings["sections"] = cpu ? "cpu" : disk ? "disk" : "video";
        if (multi) settings["multi_threaded"] = *multi;
        if (longTest) settings["long_test"] = *longTest;
        return {{"format", "quobrix-result"},
                {"version", 1},
                {"settings", settings},
                {"cpu", cpu ? json{{"tests", std::move(cpuTests)}, {"marks", std::move(marks)}} : json(nullptr)},
                {"disk", disk ? std::move(drives) : json(nullptr)},
                {"video", video ? json{{"tests", std::move(videoTests)}, {"total", std::move(videoTotal)}} : json(nullptr)},
                {"log", std::move(log)}};
    }
};

// What a reader of the document relies on: the sections have their types.
const char* shape_fault(const json& doc) {
    auto holds_objects = [](const json& list) {
        if (!list.is_array()) return false;
        for (const json& item : list)
            if (!item.is_object()) return false;
        return true;
    };
    auto object_or_null = [](const json& doc, const char* key) {
        return !doc.contains(key) || doc[key].is_null() || doc[key].is_object();
    };
    if (!object_or_null(doc, "settings") || !object_or_null(doc, "system") || !object_or_null(doc, "build"))
        return "its settings, system or build are no objects";
    if (!object_or_null(doc, "cpu") || (doc.contains("cpu") && doc["cpu"].is_object() &&
                                        (!doc["cpu"].contains("tests") || !holds_objects(doc["cpu"]["tests"]))))
        return "its \"cpu\" holds no list of tests";
    if (doc.contains("disk") && !doc["disk"].is_null() && !holds_objects(doc["disk"]))
        return "its \"disk\" holds no list of drives";
    if (!object_or_null(doc, "video") || (doc.contains("video") && doc["video"].is_object() &&
                                          (!doc["video"].contains("tests") || !holds_objects(doc["video"]["tests"]))))
        return "its \"video\" holds no list of tests";
    if (doc.contains("log") && !doc["log"].is_array()) return "its \"log\" is no list of lines";
    return nullptr;
}

// A first pass over the text that builds nothing: it finds every error of
// the JSON library with its place (a syntax error, a number beyond the
// range of a double), which the library's exceptions do not all carry, and
// bounds the nesting, so that whatever walks the document later (the
// report, writing it out) never runs out of stack. (The library's parser
// with a callback could bound the nesting as it builds, but it searches a
// container's members at the end of each object in it: quadratic time.)
struct JsonCheck {
    size_t depth = 0;
    bool tooDeep = false;
    size_t errorAt = 0;
    int errorId = 0;  // the library's exception id; 0: none

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool key(json::string_t&) { return true; }
    bool start_object(size_t) { return enter(); }
    bool end_object() { return leave(); }
    bool start_array(size_t) { return enter(); }
    bool end_array() { return leave(); }
    bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& e) {
        errorAt = position;
        errorId = e.id;
        return false;
    }

    bool enter() {
        tooDeep = ++depth > kMaxJsonDepth;
        return !tooDeep;
    }
    bool leave() {
        --depth;
        return true;
    }

    std::string fault() const {
        if (tooDeep) return "a JSON document nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
        const std::string at = " (at byte " + std::to_string(errorAt) + ")";
        // 406: a number that no double holds, such as 1e400 or 400 digits.
        if (errorId == 406) return "a JSON number beyond the range of a double" + at;
        return "not valid JSON" + at;
    }
};

// A value as an error message shows it: at most a few dozen characters.
std::string shown_value(const json& v) {
    std::string text = v.dump(-1, ' ', true);  // ASCII only, so it may be cut anywhere
    return text.size() <= 40 ? text : text.substr(0, 37) + "...";
}

std::optional<json> json_document(std::string_view bytes, std::string* error) {
    JsonCheck check;
    if (!json::sax_parse(bytes.begin(), bytes.end(), &check)) {
        *error = check.fault();
        return std::nullopt;
    }
    json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) {
        *error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("format") || doc["format"] != "quobrix-result") {
        *error = "a JSON document that is no Quobrix result (its \"format\" is not \"quobrix-result\")";
        return std::nullopt;
    }
    if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"] != 1) {
        const std::string version = doc.contains("version") ? shown_value(doc["version"]) : "missing";
        *error = "a result document of version " + version + ", which this program cannot read";
        return std::nullopt;
    }
    if (const char* fault = shape_fault(doc)) {
        *error = std::string("a damaged result document: ") + fault;
        return std::nullopt;
    }
    if (std::optional<std::string> fault = misplaced_figure(doc)) {
        *error = "a damaged result document: " + *fault;
        return std::nullopt;
    }
    return doc;
}

}  // namespace

std::optional<json> result_lines_document(const std::vector<std::string>& lines) {
    LinesReader reader;
    for (const std::string& line : lines) reader.take(line);
    if (!reader.known) return std::nullopt;
    return std::move(reader).document();
}

std::optional<json> result_document_from_bytes(std::string_view bytes, std::string* error) {
    size_t first = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") first = 3;  // a byte order mark some editors add
    while (first < bytes.size() && std::strchr(" \t\r\n", bytes[first]) != nullptr && bytes[first] != '\0') ++first;
    if (first < bytes.size() && bytes[first] == '{') return json_document(bytes.substr(first), error);

    // Line by line into the reader, with no list of the lines beside the document.
    std::string text(bytes);
    LinesReader reader;
    split_result_lines(
        text.data(), text.size(), [](const char* line, void* context) { static_cast<LinesReader*>(context)->take(line); },
        &reader);
    if (!reader.known) {
        *error = "neither a JSON result document nor a result file of this program";
        return std::nullopt;
    }
    return std::move(reader).document();
}

std::optional<json> read_result_document(const std::string& source, std::string* error) {
    // A run of the history (a file of such a name is given as ./17).
    if (history::is_run_reference(source) || history::is_store_reference(source)) {
        const std::optional<std::string> stored = history_document(source, error);
        return stored ? result_document_from_bytes(*stored, error) : std::nullopt;
    }
    std::FILE* f = plat::OpenRegularFile(source, false);
    if (f == nullptr) {
        const uint32_t code = plat::GetLastError();
        *error = code == EISDIR || code == EINVAL ? "not a regular file" : plat::ErrorText(code);
        return std::nullopt;
    }
    char* bytes = nullptr;
    size_t size = 0;
    const int rc = read_whole_file(f, &bytes, &size);
    std::fclose(f);
    if (rc != kReadOk) {
        *error = rc == kReadTooLarge ? "too large to be a result (over " + std::to_string(kMaxResultFileBytes >> 20) + " MB)"
                 : rc == kReadNoMemory ? "no memory to read it"
                                       : "could not be read";
        return std::nullopt;
    }
    std::optional<json> doc = result_document_from_bytes(std::string_view(bytes, size), error);
    int err = 0;
    FreeMemory(bytes, &err);
    return doc;
}
