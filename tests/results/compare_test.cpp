// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "results/compare.h"
#include "results/compare_context.h"
#include "results/document_reader.h"

using nlohmann::json;

namespace {

const std::string kFixtures = QBX_RESULT_FIXTURES;

std::vector<json> read_all(const std::vector<std::string>& names) {
    std::vector<json> docs;
    for (const std::string& n : names) {
        std::string error;
        std::optional<json> doc = read_result_document(kFixtures + "/" + n, &error);
        EXPECT_TRUE(doc.has_value()) << n << ": " << error;
        docs.push_back(doc.value_or(json::object()));
    }
    return docs;
}

// The changes of the second document against the first, by row name.
struct Change {
    const char* test;
    const char* rate;
    const char* score;
};

void expect_changes(const std::vector<CompareRow>& rows, const std::vector<Change>& want) {
    ASSERT_EQ(rows.size(), want.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        const CompareRow& r = rows[k];
        EXPECT_EQ(r.test, want[k].test) << "row " << k;
        EXPECT_EQ(change_text(r.figures[0].rate, r.figures[1].rate), want[k].rate) << r.test;
        EXPECT_EQ(change_text(r.figures[0].score, r.figures[1].score), want[k].score) << r.test;
    }
}

}  // namespace

// Two result files of whole runs: the figures their lines show, compared.
TEST(Compare, ResultFilesChangeByTheirLines) {
    expect_changes(compare_rows(read_all({"run-a.bmf", "run-b.bmf"})),
                   {
                       {kSortsMeanName, "+25.0%", "+25.0%"},
                       {"bitfield operations", "-20.0%", "-20.0%"},
                       {"Linpack", "0.0%", "0.0%"},
                       {"Fourier integration", "+25.0%", "+25.0%"},
                       {"Fourier transforms", "0.0%", "0.0%"},
                       {"assignment", "+50.0%", "+50.0%"},
                       {"modular speed", "0.0%", "0.0%"},
                       {"Huffman compression", "-20.0%", "-20.0%"},
                       // Shown as rate times score: the rate is the same, the score is not.
                       {"neural network", "0.0%", "+50.0%"},
                       {"matrix eigenvalues", "0.0%", "0.0%"},
                       {"overall mark", "-", "+10.0%"},
                       {"integer mark", "-", "+2.9%"},
                       {"FPU mark", "-", "+4.0%"},
                       {"drive / cached", "+99.2%", "-"},
                       {"drive / uncached", "-20.0%", "-"},
                       {"drive / total", "+60.1%", "+60.0%"},
                       {"figure drawing", "+50.0%", "+50.0%"},
                       {"font scrolling", "-20.0%", "-20.0%"},
                       {"line/arc drawing", "0.0%", "0.0%"},
                       {"bitmap drawing", "0.0%", "0.0%"},
                       {"window invocation", "+25.0%", "+25.0%"},
                       // No OpenGL in the second run: no rate, a score of 0.
                       {"3-D rendering", "-", "-100.0%"},
                       {"total", "-", "-18.3%"},
                   });
}

// Two JSON documents: a rate of 0, a rate that is null, a test and a
// section the second run lacks.
TEST(Compare, JsonDocumentsChangeByTheirFigures) {
    const std::vector<CompareRow> rows = compare_rows(read_all({"run-a.json", "run-b.json"}));
    expect_changes(rows, {
                             {"numeric sort", "+10.0%", "+10.0%"},
                             {"string sort", "-10.0%", "-10.0%"},
                             {"bitfield operations", "+50.0%", "+50.0%"},
                             {"Linpack", "0.0%", "0.0%"},
                             {"Fourier integration", "-25.0%", "-25.0%"},
                             {"Fourier transforms", "+1.0%", "+1.0%"},
                             {"assignment", "-100.0%", "-100.0%"},
                             {"modular speed", "+10.0%", "+10.0%"},
                             {"Huffman compression", "-20.0%", "-20.0%"},
                             {"neural network", "-", "-"},
                             {"matrix eigenvalues", "-", "-"},
                             {"overall mark", "-", "+25.0%"},
                             {"integer mark", "-", "-5.0%"},
                             {"FPU mark", "-", "0.0%"},
                             {"drive / cached", "-", "-"},
                             {"drive / uncached", "-", "-"},
                             {"drive / total", "-", "-"},
                         });
    EXPECT_FALSE(rows[10].figures[1].rate.has_value()) << "a test the second run lacks has no figures";
    // Against a first run whose rate was 0 there is no change to give.
    const std::vector<CompareRow> back = compare_rows(read_all({"run-b.json", "run-a.json"}));
    EXPECT_EQ(back[6].test, "assignment");
    EXPECT_EQ(change_text(back[6].figures[0].rate, back[6].figures[1].rate), "-");
}

// A JSON document beside a result file: the file's mean of the two sorts
// is set against the mean of the document's two, between them and the next test.
TEST(Compare, JsonBesideResultFile) {
    const std::vector<CompareRow> rows = compare_rows(read_all({"run-a.json", "run-a.bmf"}));
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0].test, "numeric sort");
    EXPECT_EQ(rows[1].test, "string sort");
    ASSERT_EQ(rows[2].test, kSortsMeanName);
    EXPECT_EQ(rows[2].figures[0].rate, 55.0);
    EXPECT_EQ(rows[2].figures[0].score, 300.0);
    EXPECT_EQ(change_text(rows[2].figures[0].rate, rows[2].figures[1].rate), "+263.6%");
    EXPECT_EQ(change_text(rows[2].figures[0].score, rows[2].figures[1].score), "+1233.3%");
    EXPECT_EQ(rows[3].test, "bitfield operations");
    EXPECT_FALSE(rows[0].figures[1].rate.has_value()) << "a result file shows no sort on its own";
}

TEST(Compare, ChangeText) {
    struct Case {
        std::optional<double> base, value;
        const char* text;
    } const cases[] = {
        {100, 125, "+25.0%"}, {100, 80, "-20.0%"},  {100, 100.04, "0.0%"}, {100, 99.96, "0.0%"},
        {100, 100.06, "+0.1%"}, {0, 5, "-"},        {std::nullopt, 5, "-"}, {5, std::nullopt, "-"},
        {-50, -25, "-50.0%"},
        // Beyond the range of a double: no change to give, not "+inf%".
        {1e-300, 1e300, "-"},   {-1e308, 1.7e308, "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(change_text(c.base, c.value), c.text) << c.base.value_or(-1) << " " << c.value.value_or(-1);
}

// Figures cut off as the log cuts them, never rounded up.
TEST(Compare, FigureText) {
    struct Case {
        std::optional<double> value;
        const char* text;
    } const cases[] = {
        {917354.9, "917354"}, {-917354.9, "-917354"}, {54321.99, "54321.9"}, {2.2749999, "2.27499"},
        {0.000123456789, "0.000123456"}, {0, "0"}, {40, "40"}, {2.5, "2.5"}, {std::nullopt, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(figure_text(c.value), c.text) << c.value.value_or(-1);
}

// The table as printed: files named with their settings and machine, a
// heading per section, a line per figure, names too long for their column
// cut and given whole in the key.
TEST(Compare, TableLayout) {
    const std::string table = compare_table(read_all({"run-a.bmf", "run-b.bmf"}), {"a.bmf", "b.bmf"});
    std::vector<std::string> lines;
    std::istringstream in(table);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 9u);
    const std::vector<std::string> head = {
        "Changes against [1], in per cent:",
        "  [1] a.bmf",
        "      all, single-threaded, short test",
        "      machine not recorded",
        "  [2] b.bmf",
        "      all, single-threaded, short test",
        "      machine not recorded",
        "",
        "CPU                                   [1]         [2]   change",
        "  numeric and string~1 rate           200         250   +25.0%",
        "                       score         4000        5000   +25.0%",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("  Linpack              rate         80000       80000     0.0%"));
    EXPECT_TRUE(has("  overall mark         score         3000        3300   +10.0%")) << table;
    EXPECT_TRUE(has("Disk                                  [1]         [2]   change"));
    EXPECT_EQ(lines[lines.size() - 2], "Key:");
    EXPECT_EQ(lines.back(), "  ~1  numeric and string sort (mean)");
}

// Three documents of two machines and both threadings: the warnings above
// the table, and every line within 100 columns.
TEST(Compare, ThreeDocumentsWarnAndFit) {
    std::vector<json> docs = read_all({"run-a.json", "run-b.json", "run-a.json"});
    docs[2]["settings"]["multi_threaded"] = true;
    docs[2]["system"]["cpu_model"] = "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz";
    docs[2]["system"]["logical_cores"] = 8;
    const std::string table = compare_table(docs, {"a.json", "b.json", "a-on-another-machine.json"});
    std::istringstream in(table);
    std::vector<std::string> warnings;
    size_t firstRow = 0, row = 0;
    for (std::string l; std::getline(in, l); ++row) {
        EXPECT_LE(l.size(), 100u) << l;
        if (l.rfind("warning: ", 0) == 0) warnings.push_back(l);
        if (firstRow == 0 && l.rfind("CPU ", 0) == 0) firstRow = row;
    }
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "warning: run 3 is multi-threaded, run 1 single-threaded: the CPU figures are not comparable",
                            "warning: run 3 ran on another machine than run 1 (processor, cores): the figures compare the",
                        }));
    EXPECT_LT(table.find("warning: "), table.find("\nCPU ")) << "above the table";
}

// What differs between runs, each against run 1; what a document does not
// tell warns of nothing, and memory that moved by under 5 % is the same.
TEST(Compare, SettingsAndMachineWarnings) {
    RunContext single, multi, longTest, unknown, moreMemory;
    single.sections = "cpu", single.multiThreaded = false, single.longTest = false;
    single.processor = "AMD EPYC", single.cores = 15, single.memoryBytes = 1000000000, single.kernel = "Linux 6.1";
    multi = single, multi.multiThreaded = true;
    longTest = single, longTest.longTest = true;
    moreMemory = single, moreMemory.memoryBytes = 1040000000;
    unknown.sections = "cpu";
    struct Case {
        const char* what;
        std::vector<RunContext> runs;
        std::vector<std::string> want;
    } const cases[] = {
        {"alike", {single, single, moreMemory}, {}},
        {"threads", {single, multi},
         {"run 2 is multi-threaded, run 1 single-threaded: the CPU figures are not comparable"}},
        {"threads the other way", {multi, single},
         {"run 2 is single-threaded, run 1 multi-threaded: the CPU figures are not comparable"}},
        {"length", {single, single, longTest},
         {"run 3 is a long test, run 1 a short test: the figures are measured over different numbers of tries and "
          "loops"}},
        {"not told", {single, unknown, multi},
         {"run 3 is multi-threaded, run 1 single-threaded: the CPU figures are not comparable"}},
    };
    for (const Case& c : cases) EXPECT_EQ(comparison_warnings(c.runs), c.want) << c.what;
    RunContext disk = multi;
    disk.sections = "disk";
    EXPECT_TRUE(comparison_warnings({single, disk}).empty()) << "a run without CPU tests has no CPU figures to compare";
    RunContext other = single;
    other.memoryBytes = 2000000000, other.kernel = "Linux 6.12";
    EXPECT_EQ(comparison_warnings({single, other}),
              (std::vector<std::string>{"run 2 ran on another machine than run 1 (memory, kernel): the figures compare "
                                        "the machines as much as the runs"}));
    EXPECT_EQ(settings_text(unknown), "cpu, ?, ?");
    EXPECT_EQ(machine_text(single), "AMD EPYC, 15 cores, 0.9 GiB, Linux 6.1");
}

// The ends of the range: whole from 100000 on, every digit of the largest
// double, six digits below.
TEST(Compare, FigureTextAtTheEndsOfTheRange) {
    EXPECT_EQ(figure_text(99999.5), "99999.5");
    EXPECT_EQ(figure_text(100000.4), "100000");
    EXPECT_EQ(figure_text(1.5e-7), "0.00000015");
    EXPECT_EQ(figure_text(std::nullopt), "-");
    const std::string largest = figure_text(1.7976931348623157e308);
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
}

// A document's name too long for a line keeps its end: every line of the
// table stays within 100 columns however deep the file lies.
TEST(Compare, LongFileNamesKeepTheirEnd) {
    const std::string deep = "/tmp/" + std::string(150, 'd') + "/tests/results/fixtures/run-a.json";
    const std::string table = compare_table(read_all({"run-a.json", "run-b.json"}), {deep, "run-b.json"});
    std::istringstream in(table);
    for (std::string l; std::getline(in, l);) EXPECT_LE(l.size(), 100u) << l;
    const std::string first = "  [1] ..." + deep.substr(deep.size() - 91);
    ASSERT_EQ(first.size(), 100u);
    EXPECT_NE(table.find("\n" + first + "\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\n  [2] run-b.json\n"), std::string::npos) << table;
}

// A long test or drive name keeps its start and end in the table's key,
// the whole table kept short; exactly kMaxCompareName bytes stay as they
// are, and a cut never splits a UTF-8 character.
TEST(Compare, LongNamesAreShortenedInTheTable) {
    auto doc_with_drive = [](const std::string& drive) {
        return json{{"format", "quobrix-result"},
                    {"version", 1},
                    {"disk", {{{"drive", drive}, {"average_megabytes_per_second", 5}, {"score", 100}}}}};
    };
    auto table_row = [](const std::string& table, const std::string& start) {
        const size_t at = table.find("\n  " + start);
        return at == std::string::npos ? std::string() : table.substr(at + 3, table.find('\n', at + 1) - at - 3);
    };
    const std::string drive = "/mnt/" + std::string(15 << 20, 'a') + "/end";
    const std::string table = compare_table({doc_with_drive(drive), doc_with_drive(drive)}, {"a", "b"});
    EXPECT_LT(table.size(), 2000u);
    const std::string row = table_row(table, "~1  ");
    ASSERT_FALSE(row.empty()) << table;
    const std::string shown = "drive /mnt/" + std::string(30, 'a') + "...aaaaa/end cached";
    ASSERT_EQ(shown.size(), kMaxCompareName);
    EXPECT_EQ(row, "~1  " + shown);
    EXPECT_EQ(compare_rows({doc_with_drive(drive)})[0].test, "drive " + drive + " cached") << "the row keeps the whole name";

    struct Case {
        std::string drive, shown;
    } const cases[] = {
        // "drive " and " cached" around it: 47 bytes of name make 60.
        {std::string(47, 'b'), "drive " + std::string(47, 'b') + " cached"},
        {std::string(48, 'b'), "drive " + std::string(35, 'b') + "..." + std::string(9, 'b') + " cached"},
        // A two-byte character across either cut is left out whole.
        {std::string(34, 'c') + "\xc3\xa9" + std::string(40, 'c'),
         "drive " + std::string(34, 'c') + "..." + std::string(9, 'c') + " cached"},
        {std::string(40, 'c') + "\xc3\xa9" + std::string(8, 'c'),
         "drive " + std::string(35, 'c') + "..." + std::string(8, 'c') + " cached"},
    };
    for (const Case& c : cases) {
        const std::string t = compare_table({doc_with_drive(c.drive)}, {"a"});
        EXPECT_EQ(table_row(t, "~1  "), "~1  " + c.shown) << c.drive;
    }
}
