// quobrix --batch --open: a result file's lines on standard output, as the
// log holds them after File, Open; the program itself, run as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plat/process.h"
#include "plat/sysinfo.h"
#include "temp_files.h"

namespace fs = std::filesystem;
using docfix::ReadBytes;
using docfix::WriteBytes;

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// The shell sends both streams to files in `dir`, which are read once the wait is over. `args` is
// pasted into the command as it stands, so callers quote their own paths. Status -1 means the
// shell did not start.
Outcome run_quobrix(const std::string& args, const fs::path& dir) {
    std::string cmd = "'" + plat::ProgramDir() + "/quobrix' --batch " + args + " > '" + (dir / "out").string() + "' 2> '" +
                      (dir / "err").string() + "'";
    plat::Process* p = plat::SpawnProcess("/bin/sh", {"-c", cmd});
    if (p == nullptr) return {-1, "", "cannot start /bin/sh"};
    plat::WaitForProcess(p, 60000);
    Outcome o{plat::ProcessExitCode(p), ReadBytes(dir / "out"), ReadBytes(dir / "err")};
    plat::CloseProcess(p);
    return o;
}

TEST(BatchOpen, PrintsTheLinesAsTheLogHoldsThem) {
    fs::path dir = docfix::FreshDir("batch-open");
    WriteBytes(dir / "r.BMF", "OVERALL SCORE: 100\r\n\r\nbare\nno line feed");
    Outcome o = run_quobrix("--open '" + (dir / "r.BMF").string() + "' --out '" + (dir / "again.BMF").string() + "'", dir);
    EXPECT_EQ(o.status, 0) << o.err;
    // The character before each line feed gives way to a space, whatever it is: "100\r" becomes
    // "100 ", a lone "\r" becomes " ", and "bare" loses its e. Text after the last line feed is
    // dropped.
    EXPECT_EQ(o.out, "OVERALL SCORE: 100 \n \nbar \n");
    // The saved copy holds the same altered lines, now ended by CR and LF.
    EXPECT_EQ(ReadBytes(dir / "again.BMF"), "OVERALL SCORE: 100 \r\n \r\nbar \r\n");
}

TEST(BatchOpen, FailuresAndUsage) {
    fs::path dir = docfix::FreshDir("batch-open");
    Outcome o = run_quobrix("--open '" + (dir / "missing.BMF").string() + "'", dir);
    // Status 1 is for a file that cannot be opened, 2 for a wrong command line.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("File Exception: Could not open the file."), std::string::npos) << o.err;

    // The file exists this time, so status 2 can only come from joining --open with --tests.
    WriteBytes(dir / "r.BMF", "x\r\n");
    o = run_quobrix("--open '" + (dir / "r.BMF").string() + "' --tests cpu", dir);
    EXPECT_EQ(o.status, 2);
    o = run_quobrix("--open", dir);
    EXPECT_EQ(o.status, 2);
}

}  // namespace
