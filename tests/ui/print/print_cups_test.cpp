// SPDX-License-Identifier: GPL-3.0-or-later
// Printing on a real print system (print_system.h): File, Print on a queue,
// Cancel, refusals, the real dialogs, batch mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app_fixture.h"
#include "plat/localtime.h"
#include "plat/process.h"
#include "plat/sysinfo.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "print_fixture.h"
#include "print_system.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"
#include "ui/frame.h"
#include "ui/printing.h"

namespace fs = std::filesystem;
using printfix::Shell;

namespace {

using printfix::CupsPrinting;
using printfix::g_system;

// Each test prints through the shared g_system and then looks at what came of it: the PDF the
// queue wrote, the jobs still listed and the message boxes shown. Tests that step in while a job
// runs hand a step to DuringJob before choosing Print, and call Wait() afterwards, before they use
// what the step recorded. A test that stops the print system or makes the queue refuse jobs puts
// that right before its checks, since the later tests use the same system.
TEST_F(CupsPrinting, PrintCommandPrintsTheLogOnTheQueue) {
    // Single blanks: a reader sees runs of blanks as wide as the filters made them.
    docfix::SetUnsavedLog({"Quobrix System-Level Benchmark", "test 1.) Sorts/Hashes per second: 412.3; Score: 1713"});
    docfix::Choose(IDM_PRINT);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    // The command may return before the queue has written its file, so the test waits for it.
    fs::path pdf = g_system->WaitForPdf();
    ASSERT_FALSE(pdf.empty()) << "the queue wrote no PDF; jobs: " << g_system->Jobs();
    std::vector<printfix::Page> pages = printfix::PdfPages(pdf.string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (printfix::Page{"Quobrix, 03/07/26, 09:05:04", "", "Quobrix System-Level Benchmark",
                                        "test 1.) Sorts/Hashes per second: 412.3; Score: 1713"}));
}

// Lines that fill `pages` A4 pages exactly, so that once the last line is
// out the job is past its last page: it is being sent.
std::vector<std::string> lines_filling(int pages) {
    plat::PrinterChoice a4;
    // The path need not exist: this printer is only measured, and no document is started on it.
    a4.pdfFile = "/nonexistent/measure.pdf";
    plat::PrinterDC* measure = plat::CreatePrinterDC(a4);
    // Whole rows only: the integer division drops a part of a row left at the foot of the page.
    const int rows = plat::GetDeviceCaps(measure, plat::DeviceCap::VertRes) / printfix::PrinterTextHeight();
    plat::DeletePrinterDC(measure);
    std::vector<std::string> lines;
    // Two rows of each page go to the header and the empty line below it. With 60 rows to a page,
    // 20 pages take 20 * 58 = 1160 lines.
    for (int i = 1; i <= pages * (rows - 2); ++i) lines.push_back("result line " + std::to_string(i));
    return lines;
}

// True once the line count has passed the last line and no row of a further page is in use. This
// works only with a log from lines_filling: with a last page partly filled, LineNumber need not be
// back at 0 when the lines run out.
bool being_sent(int total) { return FileLineNumber > total && LineNumber == 0; }

// Cancel has to leave the queue empty at either moment, although by the second one all the pages
// have been made.
TEST_F(CupsPrinting, CancelInTheDialogLeavesNoJob) {
    const std::vector<std::string> lines = lines_filling(20);
    const int total = static_cast<int>(lines.size());
    const struct {
        const char* name;
        std::function<bool()> now;  // when to press Cancel
    } cases[] = {
        {"while its pages are made", [] { return PageNumber >= 2; }},
        {"while it is sent", [total] { return being_sent(total); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docfix::SetUnsavedLog(lines);
        std::string jobsDuring;
        // The step is tried again and again until it returns true, so it answers false while there
        // is no dialog or the moment has not come.
        printfix::DuringJob cancel([&] {
            if (hAbortDlgWnd == nullptr || !c.now()) return false;
            // Read just before the click, to prove that there was a job to cancel; an empty list
            // afterwards would otherwise say little.
            jobsDuring = g_system->Jobs();
            return plat::ClickDlgItem(hAbortDlgWnd, IDC_CANCEL);
        });
        docfix::Choose(IDM_PRINT);
        // The wait also ends the worker thread, after which jobsDuring can be read here.
        ASSERT_TRUE(cancel.Wait());
        // The scheduler names a job by its queue, a hyphen and a number.
        EXPECT_NE(jobsDuring.find(g_system->queue + "-"), std::string::npos) << "the job was queued while it ran";
        EXPECT_EQ(g_system->Jobs(), "");
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    }
}

// Whatever the reason for the refusal, the user sees the same single message, the frame is usable
// again and no job stays behind.
TEST_F(CupsPrinting, RefusedJobsAreReported) {
    const struct {
        const char* name;
        std::string before, after;  // shell commands around the print
        std::string queue;          // the queue the dialog answers
        bool stopSystem;
        bool realDialog;  // no answer from the test: the print dialog finds no printer
    } cases[] = {
        {"queue rejects jobs", "cupsreject " + g_system->queue, "cupsaccept " + g_system->queue, g_system->queue, false,
         false},
        {"no such queue", "", "", "qbx-no-such-queue", false, false},
        {"print system stopped", "", "", g_system->queue, true, false},
        {"print system stopped, the real dialog", "", "", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docfix::SetUnsavedLog({"x"});
        plat::PrinterChoice choice;
        choice.queue = c.queue;
        printfix::AnswerPrintDialogs(choice);
        // Has to follow AnswerPrintDialogs, which has just installed a handler; the choice made
        // above then goes unused.
        if (c.realDialog) plat::SetPrintDialogHandler(nullptr);
        if (!c.before.empty()) {
            ASSERT_EQ(Shell(c.before), 0);
        }
        // Stopped only now, after the command in `before`, which needs a running scheduler.
        if (c.stopSystem) g_system->Stop();
        docfix::Choose(IDM_PRINT);
        // Started again ahead of the checks, so that a failed one does not leave the system down,
        // and because the job list below is asked of it.
        if (c.stopSystem) {
            ASSERT_TRUE(g_system->Start());
        }
        if (!c.after.empty()) {
            ASSERT_EQ(Shell(c.after), 0);
        }
        std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Unable to Access printer");
        EXPECT_EQ(boxes[0].caption, "Printer Exception");
        EXPECT_TRUE(plat::IsWindowEnabled(hGlobalWnd));
        EXPECT_EQ(g_system->Jobs(), "");
    }
}

// The pages are all made when the scheduler goes away, so the failure comes at the very end of the
// job and must still be reported.
TEST_F(CupsPrinting, AJobBrokenOffOnItsWayIsReported) {
    const std::vector<std::string> lines = lines_filling(20);
    const int total = static_cast<int>(lines.size());
    docfix::SetUnsavedLog(lines);
    printfix::DuringJob stop([&] {
        if (hAbortDlgWnd == nullptr || !being_sent(total)) return false;
        // Runs on the user-interface thread inside the job, so the job cannot move on until the
        // system is down.
        g_system->Stop();
        return true;
    });
    docfix::Choose(IDM_PRINT);
    ASSERT_TRUE(stop.Wait());
    ASSERT_TRUE(g_system->Start());
    std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to Access printer");
    // The scheduler was gone when the job was to be cancelled: whatever it
    // kept of it goes now.
    Shell("cancel -a " + g_system->queue);
}

TEST_F(CupsPrinting, TheRealDialogsOfferOnlyWhatTheCommandsAskFor) {
    plat::SetPrintDialogHandler(nullptr);
    docfix::SetUnsavedLog({"chosen in the dialog"});
    plat::testhooks::ModalDialogSeen seen;
    // Set up before the command, because the dialog is modal and Choose does not get past it
    // unanswered.
    plat::testhooks::AnswerNextModalDialog(true, &seen);
    docfix::Choose(IDM_PRINT);
    EXPECT_EQ(seen.className, "QPrintDialog");
    // The three options that the Print command asks the dialog to leave out.
    EXPECT_FALSE(seen.printToFile);
    EXPECT_FALSE(seen.pageRange);
    EXPECT_FALSE(seen.selection);
    fs::path pdf = g_system->WaitForPdf();
    ASSERT_FALSE(pdf.empty());
    std::vector<printfix::Page> pages = printfix::PdfPages(pdf.string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (printfix::Page{"Quobrix, 03/07/26, 09:05:04", "", "chosen in the dialog"}));
    fs::remove(pdf);

    // A second record, so that nothing seen in the print dialog can pass for the setup dialog.
    plat::testhooks::ModalDialogSeen setup;
    plat::testhooks::AnswerNextModalDialog(true, &setup);
    docfix::Choose(IDM_PRINTSETUP);
    EXPECT_EQ(setup.className, "QPageSetupDialog");
    // The setup dialog was confirmed too, yet confirming it must not print.
    EXPECT_EQ(g_system->Jobs(), "");
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_F(CupsPrinting, BatchModePrintsAnOpenedFileOnTheQueue) {
    fs::path dir = printfix::ShortDir();
    docfix::WriteBytes(dir / "r.BMF", "OVERALL SCORE: 100\r\n");
    std::string err;
    // The queue name goes in unquoted, so it must hold no blanks or shell characters.
    int status = Shell("'" + plat::ProgramDir() + "/quobrix' --batch --open '" + (dir / "r.BMF").string() + "' --print " +
                           g_system->queue,
                       &err);
    EXPECT_EQ(status, 0) << err;
    // Status 0 comes from the program, not from the queue, which may still be writing the file.
    fs::path pdf = g_system->WaitForPdf();
    ASSERT_FALSE(pdf.empty());
    std::vector<printfix::Page> pages = printfix::PdfPages(pdf.string());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 3u);
    // Only the path at the start of the header is compared, not what follows it.
    EXPECT_EQ(pages[0][0].rfind((dir / "r.BMF").string() + ", ", 0), 0u) << pages[0][0];
    EXPECT_EQ(pages[0][2], "OVERALL SCORE: 100");
}

}  // namespace
