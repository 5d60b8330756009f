#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "results/compare.h"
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

// The table as printed: files named, a heading per section, aligned columns.
TEST(Compare, TableLayout) {
    const std::string table = compare_table(read_all({"run-a.bmf", "run-b.bmf"}), {"a.bmf", "b.bmf"});
    std::vector<std::string> lines;
    std::istringstream in(table);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Changes against [1], in per cent:");
    EXPECT_EQ(lines[1], "  [1] a.bmf");
    EXPECT_EQ(lines[2], "  [2] b.bmf");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "CPU                                 rate [1]   score [1]    rate [2]   change   score [2]   change");
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("  Linpack                              80000       10568       80000     0.0%       10568     0.0%"));
    EXPECT_TRUE(has("  3-D rendering                           30        1200           -        -           0  -100.0%"));
    EXPECT_TRUE(has("Disk                                rate [1]   score [1]    rate [2]   change   score [2]   change"));
}
