// SPDX-License-Identifier: GPL-3.0-or-later
// --print lays the pages out on the queue's own paper, as File, Print's
// dialog chooses it: the same lines on every page and the same pages, read
// back from what the queue wrote, on a label queue and on an A4 queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "plat/sysinfo.h"
#include "plat/testing.h"
#include "print_fixture.h"
#include "print_system.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"

namespace fs = std::filesystem;
using printfix::CupsPrinting;
using printfix::g_system;
using printfix::Page;

namespace {

// The pages the queue wrote for the job just sent, and the file gone.
std::vector<Page> printed_pages() {
    const fs::path pdf = g_system->WaitForPdf();
    EXPECT_FALSE(pdf.empty()) << "the queue wrote no PDF; jobs: " << g_system->Jobs();
    if (pdf.empty()) return {};
    std::vector<Page> pages = printfix::PdfPages(pdf.string());
    g_system->RemovePdfs();
    return pages;
}

std::vector<size_t> rows_of(const std::vector<Page>& pages) {
    std::vector<size_t> rows;
    for (const Page& p : pages) rows.push_back(p.size());
    return rows;
}

TEST_F(CupsPrinting, BatchPrintUsesTheQueuesPaperAsTheDialogDoes) {
    const struct {
        const char* name;
        std::string queue;
        int lines;
    } cases[] = {
        {"100 x 60 mm labels", g_system->labelQueue, 30},
        {"A4", g_system->queue, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        std::string file;
        for (int i = 1; i <= c.lines; ++i) {
            lines.push_back("line " + std::to_string(i) + " of the log");
            file += lines.back() + "\r\n";
        }
        ASSERT_EQ(printfix::Shell("lpadmin -d " + c.queue), 0);
        plat::SetPrintDialogHandler(nullptr);
        docfix::SetUnsavedLog(lines);
        plat::testhooks::ModalDialogSeen seen;
        plat::testhooks::AnswerNextModalDialog(true, &seen);
        docfix::Choose(IDM_PRINT);
        EXPECT_EQ(seen.className, "QPrintDialog");
        const std::vector<Page> dialog = printed_pages();

        const fs::path bmf = fs::path(printfix::ShortDir()) / "r.BMF";
        docfix::WriteBytes(bmf, file);
        std::string err;
        EXPECT_EQ(printfix::Shell("'" + plat::ProgramDir() + "/quobrix' --batch --open '" + bmf.string() + "' --print " +
                                  c.queue, &err), 0) << err;
        const std::vector<Page> batch = printed_pages();

        ASSERT_GT(dialog.size(), 1u) << "the log takes more than one page";
        EXPECT_EQ(rows_of(batch), rows_of(dialog));
        // Every line whole, from its first character: nothing was cut or shrunk away.
        size_t next = 0;
        for (const Page& p : batch)
            for (size_t row = 2; row < p.size() && next < lines.size(); ++row) EXPECT_EQ(p[row], lines[next++]);
        EXPECT_EQ(next, lines.size());
    }
    ASSERT_EQ(printfix::Shell("lpadmin -d " + g_system->queue), 0);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

}  // namespace
