// SPDX-License-Identifier: GPL-3.0-or-later
// Text that does not fit or is not ASCII: a line longer than the page is
// cut at the right margin (the log keeps it whole), a long file name gives
// way in the header from the left so that the date and time stay, and a
// UTF-8 file name reads right in the header and in the PDF's title while
// the log's own 8-bit bytes print as the view shows them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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
#include "ui/frame.h"

namespace fs = std::filesystem;
using printfix::Page;

namespace {

const plat::LocalTime kFixedTime{.year = 2026, .month = 3, .day = 7, .hour = 9, .minute = 5, .second = 4, .zone = {}};
const std::string kStamp = ", 03/07/26, 09:05:04";

class PrintText : public testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        plat::SetLocalTimeOverride(&kFixedTime);
        dir_ = docfix::FreshDir("text");
        pdf_ = (dir_ / "out.pdf").string();
    }
    void TearDown() override {
        plat::SetLocalTimeOverride(nullptr);
        plat::SetPrintDialogHandler(nullptr);
        docfix::ResetDocument();
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    }
    // Prints the log under the name `file` (the caption), one page.
    Page print_as(const std::string& file) {
        std::snprintf(CurrentFile, sizeof CurrentFile, "%s", file.c_str());
        printfix::AnswerPrintDialogs(printfix::PdfWithRows(pdf_, 20));
        docfix::Choose(IDM_PRINT);
        std::vector<Page> pages = printfix::PdfPages(pdf_);
        EXPECT_EQ(pages.size(), 1u);
        return pages.empty() ? Page{} : pages[0];
    }
    // The darkest grey in the right margin (18 pt) of the first page.
    double darkest_in_right_margin() {
        const std::string png = (dir_ / "page").string();
        EXPECT_EQ(printfix::Shell("pdftoppm -r 72 -f 1 -l 1 -png -singlefile '" + pdf_ + "' '" + png + "'"), 0);
        return printfix::DarkestInRect(png + ".png", plat::Rect{595 - 17, 0, 595, 100});
    }
    fs::path dir_;
    std::string pdf_;
};

TEST_F(PrintText, ALineLongerThanThePageIsCutAtTheRightMargin) {
    std::string line;
    for (int i = 0; line.size() < 200; ++i) line += std::to_string(i % 10);
    docfix::SetUnsavedLog({line, "short"});
    const Page page = print_as("Quobrix");
    ASSERT_EQ(page.size(), 4u);
    const std::string& printed = page[2];
    EXPECT_GT(printed.size(), 60u);
    EXPECT_LT(printed.size(), line.size());
    EXPECT_EQ(line.compare(0, printed.size(), printed), 0) << printed << " is where the line starts";
    EXPECT_EQ(page[3], "short");
    EXPECT_GT(darkest_in_right_margin(), 0.9) << "nothing is printed in the margin";
    EXPECT_EQ(docfix::LogLines()[0], line) << "the log keeps the whole line";
}

TEST_F(PrintText, ALongFileNameGivesWayFromTheLeft) {
    docfix::SetUnsavedLog({"x"});
    const std::string name = "/tmp/" + std::string(150, 'd') + "/the-end-of-the-name.BMF";
    const Page page = print_as(name);
    ASSERT_FALSE(page.empty());
    const std::string& header = page[0];
    ASSERT_GT(header.size(), 3 + kStamp.size());
    EXPECT_EQ(header.compare(0, 3, "..."), 0) << header;
    EXPECT_EQ(header.compare(header.size() - kStamp.size(), kStamp.size(), kStamp), 0) << header;
    const std::string kept = header.substr(3, header.size() - 3 - kStamp.size());
    EXPECT_GT(kept.size(), 40u);
    EXPECT_EQ(name.compare(name.size() - kept.size(), kept.size(), kept), 0) << kept << " ends the name";
    EXPECT_GT(darkest_in_right_margin(), 0.9);
}

TEST_F(PrintText, Utf8FileNamesAndLatin1LogLines) {
    const struct {
        const char* name;
        std::string file, line;        // as the program holds them
        std::string header, printed;   // as pdftotext reads them (UTF-8)
    } cases[] = {
        {"a UTF-8 name", "/tmp/r\xC3\xA9sultats-\xCE\xA9.BMF", "plain", "/tmp/r\xC3\xA9sultats-\xCE\xA9.BMF" + kStamp,
         "plain"},
        {"a name that is no UTF-8 reads as Latin-1", "/tmp/r\xE9sultat.BMF", "x", "/tmp/r\xC3\xA9sultat.BMF" + kStamp, "x"},
        {"a log line's 8-bit bytes", "Quobrix", "Caf\xE9 \xB5s", "Quobrix" + kStamp, "Caf\xC3\xA9 \xC2\xB5s"},
        {"a long UTF-8 name is cut between characters", "/tmp/" + std::string(60, 'd') + std::string(40, '\0') + ".BMF",
         "x", "", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = c.file;
        // The long name: two-byte characters all the way, so that a cut inside one would show.
        for (size_t i = 0; i < file.size(); ++i)
            if (file[i] == '\0') file.replace(i, 1, "\xC3\xA9");
        docfix::SetUnsavedLog({c.line});
        const Page page = print_as(file);
        ASSERT_EQ(page.size(), 3u);
        if (!c.header.empty()) {
            EXPECT_EQ(page[0], c.header);
        } else {
            EXPECT_EQ(page[0].compare(0, 3, "..."), 0) << page[0];
            EXPECT_EQ(page[0].find("\xEF\xBF\xBD"), std::string::npos) << "no broken character: " << page[0];
        }
        EXPECT_EQ(page[2], c.printed);
        std::string info;
        printfix::Shell("pdfinfo '" + pdf_ + "'", &info);
        if (!c.header.empty()) {
            EXPECT_NE(info.find("Title:           Print File - " + c.header.substr(0, c.header.size() - kStamp.size()) + "\n"),
                      std::string::npos)
                << info;
        }
    }
}

}  // namespace
