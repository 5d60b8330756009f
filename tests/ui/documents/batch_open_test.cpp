// SPDX-License-Identifier: GPL-3.0-or-later
// quobrix --batch --open: a result file's lines on standard output, as the
// log holds them after File, Open; the program itself, run as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "plat/process.h"
#include "plat/sysinfo.h"
#include "temp_files.h"

namespace fs = std::filesystem;
using docfix::ReadBytes;
using docfix::WriteBytes;

namespace {

// Runs the built program through /bin/sh in batch mode and checks its exit status, its two output
// streams and the files it writes. A test prepares a directory of input files, hands run_quobrix
// the arguments and compares the Outcome that comes back. Both streams travel through the files
// "out" and "err" in that directory, so a second run in the same test replaces what the first one
// left there. Status 0 means success, 1 a file that could not be read or written, and 2 arguments
// that were refused.
struct Outcome {
    int status;
    std::string out, err;
};

Outcome run_quobrix(const std::string& args, const fs::path& dir) {
    // Single quotes keep spaces in the paths from splitting the command. args goes in as it is, so
    // callers quote their own paths, and no path may hold a single quote.
    std::string cmd = "'" + plat::ProgramDir() + "/quobrix' --batch " + args + " > '" + (dir / "out").string() + "' 2> '" +
                      (dir / "err").string() + "'";
    plat::Process* p = plat::SpawnProcess("/bin/sh", {"-c", cmd});
    if (p == nullptr) return {-1, "", "cannot start /bin/sh"};
    // Wait first: the exit code and both files are complete only once the process has ended.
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
    EXPECT_EQ(o.out, "OVERALL SCORE: 100\n\nbare\n");
    // Each line is written back with CR LF, so "bare" gains a carriage return; the unended last
    // piece was dropped on reading.
    EXPECT_EQ(ReadBytes(dir / "again.BMF"), "OVERALL SCORE: 100\r\n\r\nbare\r\n");
}

TEST(BatchOpen, OutTargetsThatCannotBeUsedAreRefusedBeforeTheRun) {
    fs::path dir = docfix::FreshDir("batch-out");
    WriteBytes(dir / "r.BMF", "x\r\n");
    fs::create_directories(dir / "a-dir");
    // Opening a FIFO for writing blocks until a reader comes, so the refusal has to rest on the
    // file's type.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "locked");
    docfix::ReadOnlyDir locked(dir / "locked");
    ASSERT_TRUE(locked.ok());
    struct Case {
        const char* what;
        fs::path out;
        const char* why;
    };
    const Case cases[] = {
        {"a directory", dir / "a-dir", "not a regular file"},
        {"a FIFO", dir / "fifo", "not a regular file"},
        {"a device", "/dev/null", "not a regular file"},
        {"missing directory", dir / "none" / "x.BMF", "no such directory"},
        {"a directory that refuses new files", dir / "locked" / "x.BMF", "cannot create files in its directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A whole CPU run would take minutes: the refusal comes first.
        Outcome o = run_quobrix("--tests cpu --out '" + c.out.string() + "'", dir);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "quobrix: --out " + c.out.string() + ": " + c.why + "\n");
    }
}

TEST(BatchOpen, AnOutFileThatCannotBeWrittenWholeEndsWithStatusOne) {
    fs::path dir = docfix::FreshDir("batch-full");
    fs::create_directories(dir / "small");
    docfix::SmallTmpfs small(dir / "small", 64);
    if (!small.ok()) GTEST_SKIP() << "mounting a tmpfs needs root";
    WriteBytes(dir / "small" / "old.BMF", "old\r\n");
    std::string big;
    // 2000 lines of 48 bytes make 96000 bytes, kept outside the small file system until the
    // program writes them.
    for (int i = 0; i < 2000; ++i) big += "a result line of some length, to fill the disk\r\n";
    WriteBytes(dir / "r.BMF", big);
    // Fill comes after old.BMF is written, which needs some room itself.
    small.Fill();
    fs::path out = dir / "small" / "old.BMF";
    Outcome o = run_quobrix("--open '" + (dir / "r.BMF").string() + "' --out '" + out.string() + "'", dir);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "quobrix: cannot write " + out.string() + ": No space left on device\n");
    // A failed write must leave the earlier contents whole, neither cut short nor emptied.
    EXPECT_EQ(ReadBytes(out), "old\r\n");
}

TEST(BatchOpen, FailuresAndUsage) {
    fs::path dir = docfix::FreshDir("batch-open");
    Outcome o = run_quobrix("--open '" + (dir / "missing.BMF").string() + "'", dir);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("File Exception: Could not open the file."), std::string::npos) << o.err;

    WriteBytes(dir / "r.BMF", "x\r\n");
    o = run_quobrix("--open '" + (dir / "r.BMF").string() + "' --tests cpu", dir);
    EXPECT_EQ(o.status, 2);
    o = run_quobrix("--open", dir);
    EXPECT_EQ(o.status, 2);
}

}  // namespace
