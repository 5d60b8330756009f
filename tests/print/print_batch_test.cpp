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

// Runs the built quobrix program in batch mode through a shell and judges it by its exit status,
// its output and the PDF it leaves behind. The tests write the input file, put their own quotes
// around paths in the arguments, and read the pages back with PdfPages.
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
    // Four entries: the header, an empty line and the two lines of the file.
    ASSERT_EQ(pages[0].size(), 4u);
    // Only the start of the header is compared, because the time after the file name changes from
    // run to run.
    EXPECT_EQ(pages[0][0].rfind((dir / "r.BMF").string() + ", ", 0), 0u) << pages[0][0];
    EXPECT_EQ(pages[0][2], "OVERALL SCORE: 100");
    // The tab of the input reads back as a single blank.
    EXPECT_EQ(pages[0][3], "second line");
}

TEST(BatchPrint, EmptyLogAndFailures) {
    fs::path dir = docfix::FreshDir("batch-print");
    docfix::WriteBytes(dir / "empty.BMF", "");
    std::string out;
    EXPECT_EQ(run_quobrix("--open '" + (dir / "empty.BMF").string() + "' --print-pdf '" + (dir / "e.pdf").string() + "'", &out),
              0)
        << out;
    EXPECT_FALSE(fs::exists(dir / "e.pdf")) << "an empty log writes no file";

    docfix::WriteBytes(dir / "r.BMF", "x\r\n");
    // One target lies in a directory that does not exist, the other is an unknown queue; both must
    // end in the same message.
    for (const std::string& where : {"--print-pdf '" + (dir / "none" / "r.pdf").string() + "'",
                                     std::string("--print qbx-no-such-queue")}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(run_quobrix("--open '" + (dir / "r.BMF").string() + "' " + where, &out), 1);
        EXPECT_NE(out.find("Printer Exception: Unable to Access printer"), std::string::npos) << out;
    }
    // The missing file name is an error in the command line, told apart from a failed print by
    // status 2.
    EXPECT_EQ(run_quobrix("--open '" + (dir / "r.BMF").string() + "' --print-pdf", &out), 2);
}

}  // namespace
