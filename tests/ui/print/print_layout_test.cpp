// SPDX-License-Identifier: GPL-3.0-or-later
// Page layout of File, Print, read back from the PDF output with pdftotext:
// the header on row 0, an empty row 1, log lines from row 2 until the
// printable height is used up; the header's date and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "plat/localtime.h"
#include "plat/testing.h"
#include "print_fixture.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"

namespace fs = std::filesystem;
using printfix::Page;

namespace {

// Installed before each test, so that the header text is predictable and whole PDF pages can be
// compared; the single digits check the zero padding.
const plat::LocalTime kFixedTime{.year = 2026, .month = 3, .day = 7, .hour = 9, .minute = 5, .second = 4, .zone = {}};
const char* const kHeader = "Quobrix, 03/07/26, 09:05:04";

std::vector<std::string> numbered_lines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// Gives each test the shared frame with a reset document, a fixed clock and its own directory.
// TearDown removes the clock and dialog overrides, which would otherwise reach later tests, and
// fails a test that raised a message box it did not take.
class PrintLayout : public testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        plat::SetLocalTimeOverride(&kFixedTime);
        dir_ = docfix::FreshDir("layout");
    }
    void TearDown() override {
        plat::SetLocalTimeOverride(nullptr);
        plat::SetPrintDialogHandler(nullptr);
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    }
    fs::path dir_;
};

struct LayoutCase {
    const char* name;
    int lines;
    int rows;                      // rows the paper has room for
    std::vector<int> linesPerPage;  // log lines on each page
};

// Two rows of each page go to the header and the empty row, so ten rows hold eight log lines: 20
// lines split into 8, 8 and 4, and 16 fill two pages with no empty third. With room for two rows
// nothing is left for the log, yet each page still takes one line.
TEST_F(PrintLayout, PagesCarryHeaderEmptyRowAndTheLines) {
    const LayoutCase cases[] = {
        {"three lines, sixty rows", 3, 60, {3}},
        {"twenty lines, ten rows", 20, 10, {8, 8, 4}},
        {"the last page filled exactly", 16, 10, {8, 8}},
        {"one line", 1, 10, {1}},
        {"room for two rows: a line a page", 3, 2, {1, 1, 1}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = numbered_lines(c.lines);
        docfix::SetUnsavedLog(lines);
        fs::path pdf = dir_ / (std::string(c.name) + ".pdf");
        // The answer is installed before Choose, since the command asks for it while it runs.
        printfix::AnswerPrintDialogs(printfix::PdfWithRows(pdf.string(), c.rows));
        docfix::Choose(IDM_PRINT);
        std::vector<Page> pages = printfix::PdfPages(pdf.string());
        // Asserted before the loop, which uses p to index both lists.
        ASSERT_EQ(pages.size(), c.linesPerPage.size());
        // Runs on across the pages, so a line lost or repeated at a page break shows up.
        size_t next = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            Page want{kHeader, ""};
            for (int i = 0; i < c.linesPerPage[p]; ++i) want.push_back(lines[next++]);
            EXPECT_EQ(pages[p], want) << "page " << p + 1;
        }
    }
}

// The rows of a page count the font's external leading. The printer font
// here has none, so the testing library gives it some.
TEST_F(PrintLayout, TheLineHeightIncludesTheExternalLeading) {
    plat::SetPrinterFontLeading(30);
    const std::vector<std::string> lines = numbered_lines(20);
    docfix::SetUnsavedLog(lines);
    fs::path pdf = dir_ / "leading.pdf";
    // Room for ten rows of the font with its leading.
    printfix::AnswerPrintDialogs(printfix::PdfWithRows(pdf.string(), 10));
    docfix::Choose(IDM_PRINT);
    plat::SetPrinterFontLeading(-1);
    std::vector<Page> pages = printfix::PdfPages(pdf.string());
    ASSERT_EQ(pages.size(), 3u);
    // pdftotext reads the wider gap below the header as more than one empty row.
    for (Page& p : pages) p.erase(std::remove(p.begin(), p.end(), ""), p.end());
    const std::vector<size_t> want{9, 9, 5};  // the header and eight, eight and four lines
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].size(), want[i]) << "page " << i + 1;
    EXPECT_EQ(pages[2].back(), lines.back());
}

// Every page begun is ended before the document is: also the last one,
// full or not.
TEST_F(PrintLayout, EveryStartedPageIsEnded) {
    const struct {
        const char* name;
        int lines;
        std::vector<std::string> calls;
    } cases[] = {
        {"last page part full", 20, {"StartPage", "EndPage", "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"}},
        {"last page full", 16, {"StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"}},
        {"one line", 1, {"StartPage", "EndPage", "EndDoc"}},
        {"no line", 0, {"EndDoc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docfix::SetUnsavedLog(numbered_lines(c.lines));
        printfix::AnswerPrintDialogs(printfix::PdfWithRows((dir_ / "calls.pdf").string(), 10));
        plat::RecordPrinterPageCalls(true);
        docfix::Choose(IDM_PRINT);
        plat::RecordPrinterPageCalls(false);
        EXPECT_EQ(plat::TakePrinterPageCalls(), c.calls);
    }
}

TEST_F(PrintLayout, AnEmptyLogPrintsNoPageAndWritesNoFile) {
    docfix::SetUnsavedLog({});
    fs::path pdf = dir_ / "empty.pdf";
    printfix::AnswerPrintDialogs(printfix::PdfWithRows(pdf.string(), 60));
    docfix::Choose(IDM_PRINT);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(fs::is_empty(dir_)) << "no half-written file is left beside it";
}

TEST_F(PrintLayout, ATabIsPrintedAndThenSavedAsABlank) {
    // Tabs, one at a time: pdftotext reads a run of blanks as one.
    docfix::SetUnsavedLog({"Score:\t1713", "\tlead\ttab"});
    fs::path pdf = dir_ / "tabs.pdf";
    printfix::AnswerPrintDialogs(printfix::PdfWithRows(pdf.string(), 60));
    docfix::Choose(IDM_PRINT);
    std::vector<Page> pages = printfix::PdfPages(pdf.string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (Page{kHeader, "", "Score: 1713", " lead tab"}));
    // Printing has changed the log itself, so the save below writes blanks as well, with CR LF
    // after each line.
    EXPECT_EQ(docfix::LogLines(), (std::vector<std::string>{"Score: 1713", " lead tab"}));
    fs::path saved = dir_ / "tabs.BMF";
    docfix::QueueFileDialogAnswers({saved.string()});
    docfix::Choose(IDM_SAVEAS);
    EXPECT_EQ(docfix::ReadBytes(saved), "Score: 1713\r\n lead tab\r\n");
}

TEST_F(PrintLayout, HeaderDateAndTime) {
    const struct {
        plat::LocalTime t;
        const char* header;
    } cases[] = {
        {{.year = 2026, .month = 3, .day = 7, .hour = 9, .minute = 5, .second = 4, .zone = {}}, "Quobrix, 03/07/26, 09:05:04"},
        {{.year = 2000, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 58, .zone = {}}, "Quobrix, 12/31/00, 23:59:58"},
        {{.year = 1999, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0, .zone = {}}, "Quobrix, 01/01/99, 00:00:00"},
        {{.year = 2010, .month = 10, .day = 10, .hour = 12, .minute = 30, .second = 45, .zone = {}}, "Quobrix, 10/10/10, 12:30:45"},
    };
    // The header appears on printed pages, and an empty log prints none, so one line is needed.
    docfix::SetUnsavedLog({"x"});
    // The header shows month, day and a two-digit year: 2000 gives 00, and midnight gives
    // 00:00:00. Each pass prints to the same file name.
    for (const auto& c : cases) {
        plat::SetLocalTimeOverride(&c.t);
        fs::path pdf = dir_ / "header.pdf";
        printfix::AnswerPrintDialogs(printfix::PdfWithRows(pdf.string(), 60));
        docfix::Choose(IDM_PRINT);
        std::vector<Page> pages = printfix::PdfPages(pdf.string());
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].front(), c.header);
    }
}

}  // namespace
