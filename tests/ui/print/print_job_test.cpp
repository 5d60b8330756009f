// SPDX-License-Identifier: GPL-3.0-or-later
// The Print command's ways out: printed, cancelled in the dialog or with
// the Cancel button, refused at the start or failed part way. The frame is
// disabled while the job runs and enabled again after every one of them,
// and a job that failed is reported, never taken for printed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "core/driver.h"
#include "plat/dialog.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "print_fixture.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"
#include "ui/frame.h"
#include "ui/printing.h"

namespace fs = std::filesystem;

namespace {

// A log long enough that a job is still running on its second page.
std::vector<std::string> long_log() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 3000; ++i) lines.push_back("result line " + std::to_string(i));
    return lines;
}

class PrintJob : public testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        dir_ = docfix::FreshDir("job");
        pdf_ = dir_ / "out.pdf";
        printfix::TakePrintDialogRequests();
    }
    void TearDown() override {
        plat::SetPrintDialogHandler(nullptr);
        EXPECT_TRUE(plat::IsWindowEnabled(hGlobalWnd)) << "the frame is enabled again";
        EXPECT_EQ(hAbortDlgWnd, nullptr);
    }
    fs::path dir_, pdf_;
};

TEST_F(PrintJob, OpenedFileIsPrintedUnderItsName) {
    fs::path file = fs::path(printfix::ShortDir()) / "r.BMF";
    docfix::WriteBytes(file, "OVERALL SCORE: 100\r\n");
    docfix::QueueFileDialogAnswers({file.string()});
    docfix::Choose(IDM_OPEN);
    printfix::AnswerPrintDialogs(printfix::PdfWithRows(pdf_.string(), 60));
    docfix::Choose(IDM_PRINT);
    std::vector<plat::PrintDialogRequest> asked = printfix::TakePrintDialogRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].owner, hWndClient);
    EXPECT_EQ(asked[0].flags,
              plat::kPrintReturnDC | plat::kPrintNoPageNums | plat::kPrintNoSelection | plat::kPrintNoPrintToFile);
    std::vector<printfix::Page> pages = printfix::PdfPages(pdf_.string());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 3u);
    EXPECT_EQ(pages[0][0].rfind(file.string() + ", ", 0), 0u) << pages[0][0];
    EXPECT_EQ(pages[0][2], "OVERALL SCORE: 100");
    std::string info;
    printfix::Shell("pdfinfo '" + pdf_.string() + "'", &info);
    EXPECT_NE(info.find("Print File - " + file.string()), std::string::npos) << info;
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_F(PrintJob, CancelButtonEndsTheJobWhileItRuns) {
    docfix::SetUnsavedLog(long_log());
    printfix::AnswerPrintDialogs(printfix::PdfWithRows(pdf_.string(), 60));
    bool frameEnabled = true;
    std::string caption, document;
    plat::Rect documentRect{}, buttonRect{};
    const char* shots = std::getenv("QBX_SCREENSHOT_DIR");
    fs::path shot = (shots != nullptr ? fs::path(shots) : dir_.parent_path()) / "print-dialog.png";
    printfix::DuringJob cancel([&] {
        if (hAbortDlgWnd == nullptr || PageNumber < 2) return false;
        frameEnabled = plat::IsWindowEnabled(hGlobalWnd);
        caption = plat::GetDialogCaption(hAbortDlgWnd);
        document = plat::GetDlgItemText(hAbortDlgWnd, IDC_ABORT_DOCUMENT, 512);
        documentRect = plat::GetDlgItemRect(hAbortDlgWnd, IDC_ABORT_DOCUMENT);
        buttonRect = plat::GetDlgItemRect(hAbortDlgWnd, IDC_CANCEL);
        EXPECT_TRUE(plat::GrabDialogToPng(hAbortDlgWnd, shot.string()));
        // A menu command chosen now is not carried out inside the job.
        plat::testhooks::TriggerMenuItem(hMenu, IDM_RUNCPU);
        plat::ProcessPendingEvents();
        return plat::ClickDlgItem(hAbortDlgWnd, IDC_CANCEL);
    });
    docfix::Choose(IDM_PRINT);
    ASSERT_TRUE(cancel.Wait()) << "the job ran on to its second page";
    EXPECT_FALSE(frameEnabled) << "the frame is disabled during the job";
    EXPECT_EQ(caption, "Print File");
    EXPECT_EQ(document, "Quobrix");
    EXPECT_EQ(Abort, 1);
    EXPECT_EQ(TestValue, 0u) << "the frame took a menu command during the job";
    ASSERT_TRUE(plat::testhooks::TriggerMenuItem(hMenu, IDM_RUNCPU));
    docfix::PumpUntil([] { return TestValue == 1u; }, 5000);
    EXPECT_EQ(TestValue, 1u) << "afterwards it takes them again";
    docfix::Choose(IDM_RUNALL);
    // The picture shows the document's name in text 99 and the button below it,
    // with nothing between them.
    EXPECT_LT(printfix::DarkestInRect(shot.string(), documentRect), 0.4);
    EXPECT_LT(printfix::DarkestInRect(shot.string(), buttonRect), 0.4);
    // From the bottom of "Spooling Printer ..." (two rows of 8 units below the top of text 99, at 10 units
    // apart) to the button's top.
    int below = documentRect.top + (documentRect.bottom - documentRect.top) * 18 / 8 + 1;
    plat::Rect gap{buttonRect.left, below, buttonRect.right, buttonRect.top - 1};
    ASSERT_LT(gap.top, gap.bottom);
    EXPECT_GT(printfix::DarkestInRect(shot.string(), gap), 0.8);
    EXPECT_TRUE(fs::is_empty(dir_)) << "nothing of the cancelled job is left";
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

// Ways out that print nothing; an earlier file of that name stays as it was.
TEST_F(PrintJob, WhatIsNotPrintedLeavesTheOldFile) {
    const struct {
        const char* name;
        bool confirm;       // the print dialog is confirmed
        bool missingDir;    // the chosen file lies in no directory
        bool breakPartWay;  // the file's directory moves away during the job
        bool reported;      // "Unable to Access printer" is shown
    } cases[] = {
        {"print dialog cancelled", false, false, false, false},
        {"document cannot start", true, true, false, true},
        {"document fails part way", true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docfix::SetUnsavedLog(long_log());
        fs::path sub = docfix::FreshDir("job-target"), moved = sub.string() + "-moved";
        docfix::WriteBytes(sub / "out.pdf", "old");
        fs::path target = c.missingDir ? sub / "gone" / "out.pdf" : sub / "out.pdf";
        printfix::AnswerPrintDialogs(printfix::PdfWithRows(target.string(), 60), c.confirm);
        printfix::DuringJob breaker([&] {
            if (!c.breakPartWay || hAbortDlgWnd == nullptr || PageNumber < 2) return false;
            fs::rename(sub, moved);
            return true;
        });
        docfix::Choose(IDM_PRINT);
        EXPECT_EQ(breaker.Wait(), c.breakPartWay);
        std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
        if (c.reported) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Unable to Access printer");
            EXPECT_EQ(boxes[0].caption, "Printer Exception");
            EXPECT_EQ(boxes[0].icon, plat::Icon::Stop);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        fs::path kept = c.breakPartWay ? moved : sub;
        EXPECT_EQ(docfix::ReadBytes(kept / "out.pdf"), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 1) << "nothing new beside it";
        EXPECT_FALSE(c.breakPartWay && fs::exists(sub)) << "nothing was made where the directory was";
        EXPECT_TRUE(plat::IsWindowEnabled(hGlobalWnd));
    }
}

TEST_F(PrintJob, PrinterSetupShowsTheSetupDialogAndPrintsNothing) {
    docfix::SetUnsavedLog({"x"});
    printfix::AnswerPrintDialogs(printfix::PdfWithRows(pdf_.string(), 60));
    docfix::Choose(IDM_PRINTSETUP);
    std::vector<plat::PrintDialogRequest> asked = printfix::TakePrintDialogRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].owner, hGlobalWnd);
    EXPECT_EQ(asked[0].flags, plat::kPrintSetup);
    EXPECT_FALSE(fs::exists(pdf_));
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

}  // namespace
