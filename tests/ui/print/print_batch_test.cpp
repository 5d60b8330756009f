// SPDX-License-Identifier: GPL-3.0-or-later
// quobrix --batch --print-pdf and --print: the program itself, run as a
// user would, printing a result file it opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plat/sysinfo.h"
#include "print_fixture.h"
#include "temp_files.h"

namespace fs = std::filesystem;

namespace {

// Runs the program in a process of its own and judges it by what it leaves behind: exit status,
// printed text and PDF file. run_quobrix hands its arguments to a shell as they stand, so callers
// put their own paths in single quotes; the text it gives back holds standard error as well as
// standard output. The refusal test builds its command itself, because a variable has to be set in
// front of the program's name.
int run_quobrix(const std::string& args, std::string* output) {
    return printfix::Shell("'" + plat::ProgramDir() + "/quobrix' --batch " + args, output);
}

TEST(BatchPrint, PdfFileAfterOpen) {
    fs::path dir = printfix::ShortDir();
    docfix::WriteBytes(dir / "r.BMF", "OVERALL SCORE: 100\r\nsecond\tline\r\n");
    std::string out;
    ASSERT_EQ(run_quobrix("--open '" + (dir / "r.BMF").string() + "' --print-pdf '" + (dir / "r.pdf").string() + "'", &out), 0)
        << out;
    std::vector<printfix::Page> pages = printfix::PdfPages((dir / "r.pdf").string());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 4u);
    // rfind with position 0 tests for a prefix; what the header says after the path and comma is
    // left open.
    EXPECT_EQ(pages[0][0].rfind((dir / "r.BMF").string() + ", ", 0), 0u) << pages[0][0];
    EXPECT_EQ(pages[0][2], "OVERALL SCORE: 100");
    EXPECT_EQ(pages[0][3], "second line");
}

TEST(BatchPrint, AnEmptyLogWritesNoFile) {
    fs::path dir = docfix::FreshDir("batch-print");
    docfix::WriteBytes(dir / "empty.BMF", "");
    std::string out;
    // An empty log counts as success: the status is 0, and only the absence of the file shows that
    // nothing was printed.
    EXPECT_EQ(run_quobrix("--open '" + (dir / "empty.BMF").string() + "' --print-pdf '" + (dir / "e.pdf").string() + "'", &out),
              0)
        << out;
    EXPECT_FALSE(fs::exists(dir / "e.pdf")) << "an empty log writes no file";
}

// Refused before anything runs (the file's line is never printed), each
// with the target and the reason.
TEST(BatchPrint, TargetsThatCannotBeUsedAreRefusedBeforeTheRun) {
    fs::path dir = docfix::FreshDir("batch-refused");
    const std::string bmf = (dir / "r.BMF").string(), d = dir.string();
    docfix::WriteBytes(bmf, "RESULT LINE\r\n");
    const struct {
        std::string args;
        int status;
        std::string said;  // the start of the line on standard error
    } cases[] = {
        {"--print-pdf '" + d + "/none/r.pdf'", 2, "quobrix: --print-pdf " + d + "/none/r.pdf: no such directory\n"},
        {"--print-pdf '" + d + "'", 2, "quobrix: --print-pdf " + d + ": not a regular file\n"},
        {"--print qbx-queue", 2, "quobrix: --print qbx-queue: the print system does not answer (/nonexistent/cups.sock): "},
        {"--print-pdf '" + d + "/r.pdf' --paper B5", 2, "quobrix: --paper B5: A4, Letter, Legal, A5 or WIDTHxHEIGHTmm"},
        {"--print-pdf '" + d + "/r.pdf' --paper 10x60mm", 2, "quobrix: --paper 10x60mm: A4, Letter"},
        {"--paper A4", 2, "quobrix: --paper needs --print-pdf\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        // No socket exists at this path, so the queue case fails the same way on a machine whose
        // own print system is running.
        EXPECT_EQ(printfix::Shell("CUPS_SERVER=/nonexistent/cups.sock '" + plat::ProgramDir() + "/quobrix' --batch --open '" +
                                      bmf + "' " + c.args, &out),
                  c.status);
        // Some cases give just the start of the line, so the rest of the message is not compared.
        EXPECT_EQ(out.rfind(c.said, 0), 0u) << out;
        EXPECT_EQ(out.find("RESULT LINE"), std::string::npos) << "nothing ran";
    }
    EXPECT_FALSE(fs::exists(dir / "r.pdf"));
}

// --paper: the PDF file's pages on that paper, A4 without it.
TEST(BatchPrint, PaperOfThePdfFile) {
    fs::path dir = printfix::ShortDir();
    docfix::WriteBytes(dir / "r.BMF", "x\r\n");
    const struct {
        const char* paper;
        // At 72 points to 25.4 mm, 100x60mm is 283.46 x 170.08 points, expected here as 283 x 170.
        const char* size;  // as pdfinfo says it, in whole points
    } cases[] = {
        {"", "595 x 842 pts"},
        {"--paper Letter", "612 x 792 pts"},
        {"--paper legal", "612 x 1008 pts"},
        {"--paper A5", "420 x 595 pts"},
        {"--paper 100x60mm", "283 x 170 pts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        // The cases share one file, so each run has to replace the PDF before it; the expected
        // sizes all differ, so a stale file would not pass.
        const std::string pdf = (dir / "p.pdf").string();
        std::string out;
        ASSERT_EQ(run_quobrix("--open '" + (dir / "r.BMF").string() + "' --print-pdf '" + pdf + "' " + c.paper, &out), 0)
            << out;
        printfix::Shell("pdfinfo '" + pdf + "'", &out);
        EXPECT_NE(out.find(c.size), std::string::npos) << out;
    }
}

}  // namespace
