// SPDX-License-Identifier: GPL-3.0-or-later
// File, Save As with a .pdf name: the pages File, Print makes, page for
// page those of --print-pdf, written in place of the file, and the window's
// document (caption, unsaved state) left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "plat/sysinfo.h"
#include "plat/window.h"
#include "print_fixture.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"
#include "ui/commands.h"
#include "ui/frame.h"

namespace fs = std::filesystem;
using printfix::Page;

namespace {

// Drives File, Save As and File, Open through file dialog answers queued beforehand and reads the
// PDFs back as pages of text rows. Each test starts from a reset document and a short directory.
// TearDown resets the document again and expects no message box left over, so a test that provokes
// one has to take it itself.
class SavePdf : public testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        dir_ = printfix::ShortDir();
    }
    void TearDown() override {
        docfix::ResetDocument();
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    }
    fs::path dir_;
};

// Every row but the header's date and time.
std::vector<Page> without_time(std::vector<Page> pages) {
    // The inner rfind finds the separator before the time, the outer one, starting a character
    // earlier, the separator before the date: "/tmp/a, b.BMF, 03/07/26, 09:05:04" becomes "/tmp/a,
    // b.BMF". A row without two separators stays whole, since substr then gets npos as its length.
    for (Page& p : pages)
        if (!p.empty()) p[0] = p[0].substr(0, p[0].rfind(", ", p[0].rfind(", ") - 1));
    return pages;
}

TEST_F(SavePdf, TheSamePagesAsBatchPrintPdf) {
    std::string bytes;
    for (int i = 1; i <= 150; ++i) bytes += "result line " + std::to_string(i) + "\r\n";
    const fs::path bmf = dir_ / "r.BMF";
    docfix::WriteBytes(bmf, bytes);
    docfix::QueueFileDialogAnswers({bmf.string()});
    docfix::Choose(IDM_OPEN);
    docfix::QueueFileDialogAnswers({(dir_ / "saved.pdf").string()});
    docfix::Choose(IDM_SAVEAS);
    ASSERT_TRUE(fs::exists(dir_ / "saved.pdf"));
    EXPECT_EQ(plat::GetWindowText(hWndClient), bmf.string()) << "the caption stays";

    std::string out;
    // The batch run is a process of its own, so it shares only the .BMF file with the window. The
    // single quotes keep a path with blanks in one argument.
    ASSERT_EQ(printfix::Shell("'" + plat::ProgramDir() + "/quobrix' --batch --open '" + bmf.string() + "' --print-pdf '" +
                              (dir_ / "batch.pdf").string() + "'", &out), 0) << out;
    const std::vector<Page> saved = printfix::PdfPages((dir_ / "saved.pdf").string());
    ASSERT_GT(saved.size(), 1u);
    // The two jobs run at different moments and no fixed time is set here, so the stamps may
    // differ.
    EXPECT_EQ(without_time(saved), without_time(printfix::PdfPages((dir_ / "batch.pdf").string())));
    // rfind with position 0 can match only at the start: the header has to begin with the file's
    // full path.
    EXPECT_EQ(saved[0][0].rfind(bmf.string() + ", ", 0), 0u) << saved[0][0];
    std::string info;
    printfix::Shell("pdfinfo '" + (dir_ / "saved.pdf").string() + "'", &info);
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << "the C locale's paper: " << info;
}

TEST_F(SavePdf, AnUnsavedRunStaysUnsavedAndAFailureIsSaid) {
    docfix::SetUnsavedLog({"a run not saved yet"});
    const struct {
        const char* name;
        fs::path target;
        bool written;
    } cases[] = {
        {"written", dir_ / "run.PDF", true},
        {"into no directory", dir_ / "none" / "run.pdf", false},
    };
    // The log is set once, before the loop: the second case also relies on the first save having
    // left the run unsaved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docfix::QueueFileDialogAnswers({c.target.string()});
        docfix::Choose(IDM_SAVEAS);
        EXPECT_EQ(isnew, 1);
        EXPECT_EQ(plat::GetWindowText(hWndClient), "Quobrix");
        // Taking the boxes empties the recorder, which TearDown's own check needs after the
        // failing case.
        std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
        EXPECT_EQ(fs::exists(c.target), c.written);
        if (c.written) {
            EXPECT_TRUE(boxes.empty());
            std::vector<Page> pages = printfix::PdfPages(c.target.string());
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0].back(), "a run not saved yet");
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Error Writing file!");
            EXPECT_EQ(boxes[0].caption, "File Exception");
        }
    }
}

}  // namespace
