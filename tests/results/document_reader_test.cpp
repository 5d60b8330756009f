// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/result_record.h"
#include "results/json_document.h"
#include "results/document_reader.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Held as a std::string so that the tests can append a file name with +, which two plain character
// pointers would not allow.
const std::string kFixtures = QBX_RESULT_FIXTURES;

// Gives a path in a directory of its own: the counter rises with each call, so two calls with the
// same name never share a file within one process. Only the directory is created, not the file,
// which is why the tests can also use the path for a missing file or a FIFO. With an empty name
// the result is the directory itself. QBX_TEST_DIR must be set, since a null pointer from getenv
// cannot become a path.
fs::path scratch(const std::string& name) {
    static int counter = 0;
    fs::path dir = fs::path(std::getenv("QBX_TEST_DIR")) / ("source-" + std::to_string(++counter));
    fs::create_directories(dir);
    return dir / name;
}

// Binary mode keeps the bytes as given, so a test decides itself between CR LF and a bare line
// feed. The stream is a temporary that is destroyed at the end of its statement, so the data is
// flushed and the file closed before the caller gets the path.
fs::path write_file(const std::string& name, const std::string& bytes) {
    fs::path p = scratch(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// For files that must be accepted. The check is an EXPECT because gtest's ASSERT macros only work
// in functions returning void; after a failure the caller goes on with a null document, and the
// reader's error text is already in the test output.
json read_ok(const std::string& path) {
    std::string error;
    std::optional<json> doc = read_result_document(path, &error);
    EXPECT_TRUE(doc.has_value()) << path << ": " << error;
    return doc.value_or(json());
}

// The counterpart of read_ok for files that must be refused: it returns the reason, so the caller
// can compare the whole message and not just the fact of a refusal.
std::string refusal(const std::string& path) {
    std::string error;
    std::optional<json> doc = read_result_document(path, &error);
    EXPECT_FALSE(doc.has_value()) << path;
    return error;
}

}  // namespace

// Every result line of a whole run, read back into the figures it was
// printed from: scaled lines are scaled back, the sorts line is their mean.
TEST(ResultSource, ResultFileLinesGiveTheirFigures) {
    const json doc = read_ok(kFixtures + "/run-a.bmf");
    EXPECT_EQ(doc["format"], "quobrix-result");
    EXPECT_EQ(doc["version"], 1);
    // Whole objects are compared here, so a setting too many fails as well as a wrong or missing
    // one.
    EXPECT_EQ(doc["settings"], (json{{"sections", "all"}, {"multi_threaded", false}, {"long_test", false}}));
    for (const char* absent : {"system", "build", "conditions", "warnings", "finished"})
        EXPECT_FALSE(doc.contains(absent)) << absent << ": a result file does not hold it";

    // The table starts at index 1 because the sorts line, the first entry, stands for tests 0 and
    // 1 together. The order matters: entry k is compared with the k-th test of the document.
    struct Cpu {
        int index;
        const char* name;
        double rate, score;
    } const cpu[] = {
        {1, kSortsMeanName, 200.0, 4000},         {2, "bitfield operations", 5e8, 9239},
        {3, "Linpack", 80000, 10568},             {4, "Fourier integration", 40, 1000},
        {5, "Fourier transforms", 230.1, 1000},   {6, "assignment", 20, 1739},
        {7, "modular speed", 0.5, 1440},          {8, "Huffman compression", 1.5e6, 1000},
        {9, "neural network", 20, 2000},          {10, "matrix eigenvalues", 16311, 1000},
    };
    const json& tests = doc["cpu"]["tests"];
    ASSERT_EQ(tests.size(), std::size(cpu));
    for (size_t k = 0; k < std::size(cpu); ++k) {
        const json& t = tests[k];
        EXPECT_EQ(t["index"], cpu[k].index);
        EXPECT_EQ(t["name"], cpu[k].name);
        // Scaling a printed figure back can leave a rounding error in the last bits, so the rate
        // is compared within a few units in the last place. The score is compared exactly.
        EXPECT_DOUBLE_EQ(t["rate"].get<double>(), cpu[k].rate) << cpu[k].name;
        EXPECT_EQ(t["score"].get<double>(), cpu[k].score) << cpu[k].name;
        EXPECT_FALSE(t.contains("tries") || t.contains("stdev")) << cpu[k].name;
    }
    // json({0, 1}) is the array [0, 1]: a braced list becomes an object only when every element is
    // a pair starting with a string.
    EXPECT_EQ(tests[0]["mean_of"], json({0, 1}));
    EXPECT_EQ(tests[1]["unit"], "bit operations");
    EXPECT_EQ(doc["cpu"]["marks"], (json{{"overall", 3000}, {"integer", 3500}, {"fpu", 2500}}));

    ASSERT_EQ(doc["disk"].size(), 1u);
    const json& d = doc["disk"][0];
    EXPECT_EQ(d["drive"], "/");
    EXPECT_EQ(d["loops"], 25);
    EXPECT_EQ(d["complete"], true);
    EXPECT_EQ(d["cached"]["megabytes_per_second"], 512.0);
    EXPECT_EQ(d["uncached"]["megabytes_per_second"], 250.0);
    // The mean of the two phases: (512 + 250) / 2 = 381.
    EXPECT_EQ(d["average_megabytes_per_second"], 381.0);
    EXPECT_EQ(d["score"], 2000.0);

    // Both lists are in the order of video_test_name, which the loop relies on to pair names with
    // figures.
    const double rates[6] = {400, 12.5, 250, 8, 20, 30}, scores[6] = {800, 1600, 1000, 500, 400, 1200};
    ASSERT_EQ(doc["video"]["tests"].size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const json& v = doc["video"]["tests"][i];
        EXPECT_EQ(v["name"], video_test_name(i));
        EXPECT_EQ(v["rate"], rates[i]) << i;
        EXPECT_EQ(v["score"], scores[i]) << i;
        EXPECT_EQ(v["measured"], true) << i;
    }
    // The six scores add up to 5500, and 5500 / 6 is 916.67; the expected total is the whole
    // number 916, without the fraction.
    EXPECT_EQ(doc["video"]["total"], 916.0);
    ASSERT_EQ(doc["log"].size(), 45u);
    EXPECT_EQ(doc["log"][0], "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)") << "CR LF taken off";

    // The 3-D test without OpenGL has no rate.
    const json b = read_ok(kFixtures + "/run-b.bmf");
    // An unmeasured test keeps its place in the list with a null rate, so a rate that is missing
    // cannot be mistaken for a rate of zero. Its score is still the number 0.
    EXPECT_EQ(b["video"]["tests"][5], (json{{"name", "3-D rendering"}, {"rate", nullptr}, {"score", 0}, {"measured", false}}));
}

// Sections on their own, drives one after another (one failing after its
// cached phase), bare line feeds, and a byte that is not UTF-8.
TEST(ResultSource, SectionsAndDrivesOfAResultFile) {
    // The order of the lines carries meaning: the error line names no drive, so it can only belong
    // to the drive whose cached line came just before it. The next cached line then starts a new
    // drive.
    const std::string lines =
        "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)\n\n\n"
        "Performing Long Disk Test.\n"
        "Cached I/O performance is: 100 Megabytes/sec for drive /\n"
        "Error Measuring Disk I/O\n"
        "Cached I/O performance is: 50 Megabytes/sec for drive /srv/d\xe9\n"
        "Uncached I/O performance is: 20 Megabytes/sec for drive /srv/d\xe9\n"
        "Total Disk I/O performance for drive /srv/d\xe9 is: 35 Megabytes/sec.\n"
        "Total Disk Score:  700 DiskMarks\n"
        "no line feed after this one";
    const json doc = read_ok(write_file("disk.bmf", lines).string());
    // The word Long in the section's heading sets long_test. multi_threaded is left out
    // altogether, not set to false, when only the disk section ran.
    EXPECT_EQ(doc["settings"], (json{{"sections", "disk"}, {"long_test", true}}));
    // Sections that did not run are present with a null value, unlike keys such as "system", which
    // are absent. Indexing a const document with an absent key is not allowed by the JSON library,
    // so these lookups need the keys to exist.
    EXPECT_TRUE(doc["cpu"].is_null() && doc["video"].is_null());
    ASSERT_EQ(doc["disk"].size(), 2u);
    const json& failed = doc["disk"][0];
    EXPECT_EQ(failed["drive"], "/");
    EXPECT_EQ(failed["complete"], false);
    EXPECT_EQ(failed["cached"]["megabytes_per_second"], 100.0);
    // A failed drive keeps the phase that succeeded; what was never printed is null and not zero.
    EXPECT_TRUE(failed["uncached"].is_null() && failed["score"].is_null());
    const json& measured = doc["disk"][1];
    EXPECT_EQ(measured["drive"], "/srv/d\xef\xbf\xbd") << "a byte that is not UTF-8 becomes U+FFFD";
    // No line states the loop count. It follows from the length of the test: 50 for this long one,
    // 25 for the run above whose long_test is false.
    EXPECT_EQ(measured["loops"], 50);
    EXPECT_EQ(measured["complete"], true);
    EXPECT_EQ(measured["uncached"]["megabytes_per_second"], 20.0);
    EXPECT_EQ(measured["average_megabytes_per_second"], 35.0);
    EXPECT_EQ(measured["score"], 700.0);
    // The two blank lines after the title count as log lines too, which makes ten with the eight
    // lines of text.
    EXPECT_EQ(doc["log"].size(), 10u) << "the bytes after the last line feed are no line, as when opened";
    // By default dump() throws on a string that is not valid UTF-8, so the replacement has to
    // happen while reading, for the log lines as well as for the drive's name.
    EXPECT_NO_THROW((void)doc.dump()) << "the document can be written out";

    // A heading alone is enough to be recognised, without the program's title line. The section
    // then counts as run: its tests are an empty list and its marks null, where a section that did
    // not run would be null as a whole.
    const json cpu = read_ok(write_file("cpu.bmf", "Multi-Threaded Long Test On:\r\n").string());
    EXPECT_EQ(cpu["settings"], (json{{"sections", "cpu"}, {"multi_threaded", true}, {"long_test", true}}));
    EXPECT_EQ(cpu["cpu"], (json{{"tests", json::array()}, {"marks", nullptr}}));
}

// Checks match_result_line, which applies a printf format in reverse: numbers and %s texts are
// collected in the order of their conversions, and the format must account for the whole line, so
// one trailing blank refuses it. %ld takes neither 8.5 nor inf. A floating conversion accepts inf
// and nan, but yields an empty optional, so the line is still recognised while its figure counts
// as missing.
TEST(ResultSource, LinesMatchTheirFormats) {
    using Numbers = std::vector<std::optional<double>>;
    using Texts = std::vector<std::string>;
    struct Case {
        const char* format;
        const char* line;
        bool matches;
        Numbers numbers;
        Texts texts;
    } const cases[] = {
        {"test %d.) KFlops per second:  %ld;  Score:  %ld", "test 3.) KFlops per second:  80000;  Score:  -5", true,
         {3, 80000, -5}, {}},
        {"test %d.) KFlops per second:  %ld;  Score:  %ld", "test 3.) KFlops per second:  80000;  Score:  5 ", false, {}, {}},
        {"test %d.) KFlops per second:  %ld;  Score:  %ld", "test 3.) KFlops per second:  8.5;  Score:  5", false, {}, {}},
        {"test %d.) KFlops per second:  %ld;  Score:  %ld", "test 3.) KFlops per second:  ;  Score:  5", false, {}, {}},
        {"rate %.1f", "rate 12,5", false, {}, {}},
        {"rate %.1f; x", "rate inf; x", true, {std::nullopt}, {}},
        {"rate %.1f", "rate -nan", true, {std::nullopt}, {}},
        {"rate %ld", "rate inf", false, {}, {}},
        {"Cached: %.3g MB for %s", "Cached: 2.5e+02 MB for /", true, {250}, {"/"}},
        {"Cached: %.3g MB for %s", "Cached: 1e-05 MB for ", true, {1e-5}, {""}},
        // A drive whose name holds the words that follow it.
        {"drive %s is: %.3g MB.", "drive /a is: b is: 1.5 MB.", true, {1.5}, {"/a is: b"}},
        {"drive %s is: %.3g MB.", "drive /a is: 1.5 MB. ", false, {}, {}},
        {"%d%% faster", "12% faster", true, {12}, {}},
    };
    for (const Case& c : cases) {
        Numbers numbers;
        Texts texts;
        EXPECT_EQ(match_result_line(c.format, c.line, &numbers, &texts), c.matches) << c.line;
        // What a failed match leaves in the two lists is not part of what this test fixes.
        if (!c.matches) continue;
        EXPECT_EQ(numbers, c.numbers) << c.line;
        EXPECT_EQ(texts, c.texts) << c.line;
    }
}

// A JSON document reads back as the program wrote it.
TEST(ResultSource, JsonDocumentsAreReadAsWritten) {
    ResultRecord r;
    r.sections = 1;
    CpuTestRecord t;
    t.index = 3;
    t.name = "Linpack";
    t.unit = "thousand floating-point operations";
    t.rate = 28268154.25;
    // A score with this many digits shows a loss of precision between text and document, which a
    // round number would hide.
    t.score = 3734234.346103038;
    t.tries = 1;
    r.cpu.push_back(t);
    r.log_lines = {"Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)"};
    const std::string text = result_json_text(r);
    // The expected value is a plain parse of the same text, so this proves that the reader adds,
    // drops and changes nothing; it does not check what the writer put there.
    EXPECT_EQ(read_ok(write_file("r.json", text).string()), json::parse(text));
    // Blanks or a byte order mark before it are no reason to refuse it.
    EXPECT_EQ(read_ok(write_file("bom.json", "\xEF\xBB\xBF\n  " + text).string()), json::parse(text));
}

TEST(ResultSource, WhatIsNoResultIsRefused) {
    const std::string valid = result_json_text(ResultRecord{});
    // Messages are compared in full. The truncated document ends after size / 2 bytes and the
    // error counts from 1, hence the + 1. A version given as text keeps its quotes in the message,
    // which tells "1" from the number 1. In the path $.cpu.tests[1].rate the number is the
    // position in the list, counted from 0; the entry before it has neither rate nor score and
    // raises no error, so an absent figure is accepted where one of the wrong type is not.
    struct Case {
        const char* what;
        std::string path;
        std::string error;
    } const cases[] = {
        {"a directory", scratch("").string(), "not a regular file"},
        {"missing", scratch("none.bmf").string(), "No such file or directory"},
        {"text", write_file("notes.txt", "hello\r\nworld\r\n").string(),
         "neither a JSON result document nor a result file of this program"},
        {"empty", write_file("empty.bmf", "").string(),
         "neither a JSON result document nor a result file of this program"},
        {"truncated JSON", write_file("cut.json", valid.substr(0, valid.size() / 2)).string(),
         "not valid JSON (at byte " + std::to_string(valid.size() / 2 + 1) + ")"},
        {"another format", write_file("other.json", R"({"format": "geojson", "version": 1})").string(),
         "a JSON document that is no Quobrix result (its \"format\" is not \"quobrix-result\")"},
        {"no format", write_file("plain.json", R"({"version": 1})").string(),
         "a JSON document that is no Quobrix result (its \"format\" is not \"quobrix-result\")"},
        {"a later version", write_file("v2.json", R"({"format": "quobrix-result", "version": 2})").string(),
         "a result document of version 2, which this program cannot read"},
        {"a version as text", write_file("v1s.json", R"({"format": "quobrix-result", "version": "1"})").string(),
         "a result document of version \"1\", which this program cannot read"},
        {"damaged", write_file("bad.json", R"({"format": "quobrix-result", "version": 1, "cpu": {"tests": 5}})").string(),
         "a damaged result document: its \"cpu\" holds no list of tests"},
        {"damaged disk", write_file("bad2.json", R"({"format": "quobrix-result", "version": 1, "disk": [1]})").string(),
         "a damaged result document: its \"disk\" holds no list of drives"},
        // A figure of the wrong type is named by its path, not shown as missing.
        {"a rate as text",
         write_file("rate.json", R"({"format": "quobrix-result", "version": 1, "cpu": {"tests": [{"index": 0},
            {"index": 1, "rate": "2.5", "score": 1}]}})").string(),
         "a damaged result document: $.cpu.tests[1].rate is a string, not a number"},
        {"a mark as a list",
         write_file("mark.json", R"({"format": "quobrix-result", "version": 1, "cpu": {"tests": [],
            "marks": {"overall": 1, "integer": [2]}}})").string(),
         "a damaged result document: $.cpu.marks.integer is an array, not a number"},
        {"a phase's rate as a boolean",
         write_file("phase.json", R"({"format": "quobrix-result", "version": 1,
            "disk": [{"drive": "/", "cached": {"megabytes_per_second": true}}]})").string(),
         "a damaged result document: $.disk[0].cached.megabytes_per_second is a boolean, not a number"},
        {"a video total as text",
         write_file("video.json", R"({"format": "quobrix-result", "version": 1, "video": {"tests": [],
            "total": "99"}})").string(),
         "a damaged result document: $.video.total is a string, not a number"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.path), c.error) << c.what;

    // A FIFO is refused at once, not waited on.
    const fs::path fifo = scratch("fifo.bmf");
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
    // reader that opened it that way before checking its type would hang this test, not fail it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(refusal(fifo.string()), "not a regular file");
    // One byte over the limit, even of result lines, is too large.
    const fs::path big = write_file("big.bmf", "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)\r\n");
    // Growing the file fills it with zero bytes up to 16777217, one more than 16 MB, without
    // building that much data in memory. The valid first line stays, so only the size can be the
    // reason for the refusal.
    fs::resize_file(big, (16u << 20) + 1);
    EXPECT_EQ(refusal(big.string()), "too large to be a result (over 16 MB)");
}

// Every error the JSON library meets is a refusal with its reason, whichever
// key holds it: numbers no double holds, too deep a nesting (at the limit
// and one past it), and a version too long to repeat whole.
TEST(ResultSource, JsonLibraryErrorsAreRefusals) {
    // These 43 bytes come before the varying part, and the expected byte positions build on them.
    // For the key nobody reads, 9 bytes of "later": and 6 of {"x": lead to 58, and the six
    // characters of 1E+400 end at byte 64: the position named is the last byte of the number.
    const std::string head = R"({"format": "quobrix-result", "version": 1, )";
    const std::string digits400(400, '7');
    // The outer object is itself one level, so only levels - 1 arrays go inside it: for a limit of
    // 64 that is 63 brackets on each side. Needs at least 2 levels, as with 1 the key would have
    // no value.
    auto nested = [&](size_t levels) {
        return head + "\"deep\": " + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    // The largest double has 309 digits, so the 400 digits overflow without any exponent. The long
    // version is cut after 37 characters, its opening quote and 36 letters, and three dots follow,
    // which makes 40 in all.
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // empty: accepted
    } const cases[] = {
        {"a score of 1e400", head + R"("cpu": {"tests": [{"index": 3, "score": 1e400}]}})",
         "a JSON number beyond the range of a double (at byte 88)"},
        {"a score of -1e400", head + R"("cpu": {"tests": [{"index": 3, "score": -1e400}]}})",
         "a JSON number beyond the range of a double (at byte 89)"},
        {"400 digits", head + "\"cpu\": {\"tests\": [{\"rate\": " + digits400 + "}]}}",
         "a JSON number beyond the range of a double (at byte 470)"},
        {"in the version", R"({"format": "quobrix-result", "version": 1e400})",
         "a JSON number beyond the range of a double (at byte 45)"},
        {"in a key nobody reads", head + R"("later": {"x": 1E+400}})", "a JSON number beyond the range of a double (at byte 64)"},
        {"the largest double", head + R"("cpu": {"tests": [{"score": 1.7976931348623157e308}]}})", ""},
        {"nested to the limit", nested(kMaxJsonDepth), ""},
        {"nested one past it", nested(kMaxJsonDepth + 1), "a JSON document nested more than 64 levels deep"},
        {"a long version", R"({"format": "quobrix-result", "version": ")" + std::string(100, 'v') + "\"}",
         "a result document of version \"" + std::string(36, 'v') + "..., which this program cannot read"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Works on the bytes directly, so no file is involved and each message comes from the
        // parsing and checking alone.
        const std::optional<json> doc = result_document_from_bytes(c.text, &error);
        EXPECT_EQ(doc.has_value(), c.error.empty()) << c.what << ": " << error;
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error) << c.what;
        }
    }
}

// The formats with a text: the drive's name runs to the end, or stands
// before " is: ". Lines of a megabyte shaped to make a matcher try many
// ends stay within the work bound, and give the right text.
TEST(ResultSource, LineMatchWorkIsLinear) {
    const size_t n = 1 << 20;
    // Every repetition looks like the end of a drive's name followed by a number, which gives
    // about 175,000 places where the text could stop. Only the last can fit, and only when
    // Megabytes/sec. follows it; the name is then the whole repeated string.
    std::string repeated;
    while (repeated.size() < n) repeated += " is: 1";
    // Only the length of the text is compared, so a failure does not print a megabyte. The line of
    // nines has the right shape for its format, so it is the size of the number, beyond any long,
    // that refuses it.
    struct Case {
        const char* format;
        std::string line;
        bool matches;
        size_t textLength;
    } const cases[] = {
        {"Cached I/O performance is: %.3g Megabytes/sec for drive %s",
         "Cached I/O performance is: 1 Megabytes/sec for drive " + std::string(n, 'x'), true, n},
        {"Uncached I/O performance is: %.2g Megabytes/sec for drive %s",
         "Uncached I/O performance is: 1 Megabytes/sec for drive " + std::string(n, ' '), true, n},
        {"Total Disk I/O performance for drive %s is: %.3g Megabytes/sec.",
         "Total Disk I/O performance for drive " + repeated, false, 0},
        {"Total Disk I/O performance for drive %s is: %.3g Megabytes/sec.",
         "Total Disk I/O performance for drive " + repeated + " is: 2 Megabytes/sec.", true, repeated.size()},
        {"Total Disk I/O performance for drive %s is: %.3g Megabytes/sec.",
         "Total Disk I/O performance for drive " + std::string(n, ' ') + "is: 1" + std::string(n, '1'), false, 0},
        {"Total Disk Score:  %ld DiskMarks", "Total Disk Score:  " + std::string(n, '9') + " DiskMarks", false, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::optional<double>> numbers;
        std::vector<std::string> texts;
        size_t work = 0;
        EXPECT_EQ(match_result_line(c.format, c.line, &numbers, &texts, &work), c.matches) << c.format;
        // The bound applies to refused lines too, where a matcher would try the most ends.
        // Counting steps instead of measuring time makes the result independent of the machine's
        // speed.
        EXPECT_LE(work, kLineMatchWorkBound(std::strlen(c.format), c.line.size())) << c.format;
        if (c.matches) {
            // Stops the test before texts[0] is read from an empty list.
            ASSERT_EQ(texts.size(), 1u) << c.format;
            EXPECT_EQ(texts[0].size(), c.textLength) << c.format;
        }
    }
    // Formats whose text could end anywhere never match, so no line can make them slow.
    for (const char* format : {"%s%d", "a %s b %s c", "%s%.3g MB"}) {
        std::vector<std::optional<double>> numbers;
        std::vector<std::string> texts;
        // The line would fit "a %s b %s c" with the texts 1 and 2, so the refusal there comes from
        // the format with its two texts and not from the line.
        EXPECT_FALSE(match_result_line(format, "a 1 b 2 c", &numbers, &texts)) << format;
    }
}
