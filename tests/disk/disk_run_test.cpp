// SPDX-License-Identifier: GPL-3.0-or-later
// Whole disk tests on a scratch drive: the lines, the progress window and
// its fractions, the loop counts, and the score block's arithmetic.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <string>
#include <vector>

#include "disk_fixture.h"
#include "common/run_stop.h"
#include "plat/files.h"
#include "plat/thread.h"
#include "plat/uithread.h"
#include "plat/window.h"
#include "scratch_fs.h"

using disktest::ScratchFs;

namespace {

// The score block opens with 69 stars and closes with 70, so the two rulers cannot stand in for
// each other.
const std::string kStars69(69, '*');
const std::string kStars70(70, '*');

// What the log listener saw when each line arrived.
struct Seen {
    std::string line;
    bool barOpen;
    std::string caption;
    float percent;
};
// Entry i belongs to line i of the log only if both are emptied before the listener is set; the
// tests rely on that when they index it.
std::vector<Seen> g_seen;
// The state is copied as each line arrives because the window is closed again by the time
// DoDiskTest returns; a look afterwards would find no caption.
void watch(const char* line) {
    g_seen.push_back({line, hWndBar != nullptr, hWndBar ? plat::GetWindowText(hWndBar) : "", globalpercent});
}

// Puts a backslash before each regex metacharacter, so a drive's path matches only itself:
// "/tmp/a.b" becomes "/tmp/a\.b" and no longer matches "/tmp/axb". In the replacement, $& stands
// for the matched character.
std::string Escaped(const std::string& s) { return std::regex_replace(s, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"); }

// The ten lines of one measured drive.
void ExpectDriveLines(const std::vector<std::string>& log, size_t at, const std::string& drive, const char* mode) {
    // A failed ASSERT leaves only this helper, not the calling test, so the size is checked here
    // before any line is indexed; a block at 10 needs 20 lines.
    ASSERT_GE(log.size(), at + 10);
    const std::string d = Escaped(drive);
    // Takes plain and exponent forms such as 37.5 or 1.2e+03. A minus sign is not in the set, so a
    // rate like 1e-05 fails to match.
    const std::string g3 = R"([0-9.e+]+)";
    EXPECT_EQ(log[at], "");
    EXPECT_EQ(log[at + 1], mode);
    EXPECT_TRUE(std::regex_match(log[at + 2], std::regex("Cached I/O performance is: " + g3 + " Megabytes/sec for drive " + d)))
        << log[at + 2];
    EXPECT_TRUE(std::regex_match(log[at + 3], std::regex("Uncached I/O performance is: " + g3 + " Megabytes/sec for drive " + d)))
        << log[at + 3];
    EXPECT_EQ(log[at + 4], "");
    EXPECT_EQ(log[at + 5], kStars69);
    EXPECT_TRUE(std::regex_match(log[at + 6], std::regex("Total Disk I/O performance for drive " + d + " is: " + g3 + " Megabytes/sec\\.")))
        << log[at + 6];
    EXPECT_TRUE(std::regex_match(log[at + 7], std::regex("Total Disk Score:  [0-9]+ DiskMarks"))) << log[at + 7];
    EXPECT_TRUE(std::regex_match(log[at + 8],
                                 std::regex("This drive is [0-9]+\\.[0-9]% (faster|slower) than a Seagate Mode 3 EIDE Decathalon")))
        << log[at + 8];
    EXPECT_EQ(log[at + 9], kStars70);
}

}  // namespace

TEST_F(DiskTest, ScoreBlockAgainstTheReferenceDrive) {
    struct Case {
        double cached, uncached;
        const char* total;
        const char* score;
        const char* comparison;
    } cases[] = {
        {4.0, 2.0, "Total Disk I/O performance for drive /d is: 3 Megabytes/sec.", "Total Disk Score:  87 DiskMarks",
         "This drive is 12.3% slower than a Seagate Mode 3 EIDE Decathalon"},
        {6.0, 6.0, "Total Disk I/O performance for drive /d is: 6 Megabytes/sec.", "Total Disk Score:  175 DiskMarks",
         "This drive is 75.4% faster than a Seagate Mode 3 EIDE Decathalon"},
        // Exactly the reference is not faster; 3.42 x (1/3.42) x 100 falls just short of 100.
        {3.42, 3.42, "Total Disk I/O performance for drive /d is: 3.42 Megabytes/sec.",
         "Total Disk Score:  99 DiskMarks", "This drive is 0.0% slower than a Seagate Mode 3 EIDE Decathalon"},
        {700.0, 9.5, "Total Disk I/O performance for drive /d is: 355 Megabytes/sec.",
         "Total Disk Score:  10372 DiskMarks", "This drive is 10272.8% faster than a Seagate Mode 3 EIDE Decathalon"},
    };
    for (const Case& c : cases) {
        clear_log();
        write_disk_total("/d", c.cached, c.uncached);
        std::vector<std::string> log = Log();
        ASSERT_EQ(log.size(), 6u);
        EXPECT_EQ(log[0], "");
        EXPECT_EQ(log[1], kStars69);
        EXPECT_EQ(log[2], c.total);
        EXPECT_EQ(log[3], c.score);
        EXPECT_EQ(log[4], c.comparison);
        EXPECT_EQ(log[5], kStars70);
    }
}

namespace {
// Every reading of this clock is `step` microseconds after the last, so
// every pass measures exactly `step`: 2048 in the cached phase, 4096 with
// caching off.
uint64_t g_now = 0;
// fileuncached is looked at on each reading, so the step follows the phase by itself. g_now runs
// on from case to case, which is fine as only differences count.
uint64_t fixed_step_clock() { return g_now += fileuncached ? 4096 : 2048; }
}  // namespace

TEST_F(DiskTest, RatesAreTheBytesOfOnePassPerLoopOverTheMeasuredTime) {
    ScratchFs disk("rates");
    SKIP_UNLESS_MOUNTED(disk);
    struct Case {
        int loops;
        const char* cached;
        const char* uncached;
    } cases[] = {
        // 409,600 bytes x loops over loops x 4 passes x 2048 us: 50 MB/s
        // cached, 25 uncached, whatever the number of loops.
        {25, "Cached I/O performance is: 50 Megabytes/sec for drive ", "Uncached I/O performance is: 25 Megabytes/sec for drive "},
        {2, "Cached I/O performance is: 50 Megabytes/sec for drive ", "Uncached I/O performance is: 25 Megabytes/sec for drive "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        ChooseOnly({disk.dir()});
        disk_ticks = fixed_step_clock;
        long rc = DoDiskTest(c.loops);
        // Reset before the first check: a failing ASSERT leaves the test at once and would leave
        // the fixed clock set for the tests after it.
        disk_ticks = nullptr;
        EXPECT_EQ(rc, 0);
        std::vector<std::string> log = Log();
        ASSERT_EQ(log.size(), 10u);
        EXPECT_EQ(log[2], c.cached + disk.dir());
        EXPECT_EQ(log[3], c.uncached + disk.dir());
        // (50 + 25) / 2 = 37.5; trunc(37.5 / 3.42 x 100) = 1096.
        EXPECT_EQ(log[6], "Total Disk I/O performance for drive " + disk.dir() + " is: 37.5 Megabytes/sec.");
        EXPECT_EQ(log[7], "Total Disk Score:  1096 DiskMarks");
        // 37.5 / 3.42 x 100 is 1096.49; less 100 that is 996.49, printed with one decimal as
        // 996.5.
        EXPECT_EQ(log[8], "This drive is 996.5% faster than a Seagate Mode 3 EIDE Decathalon");
    }
}

TEST_F(DiskTest, ShortAndLongTestsOnAScratchDrive) {
    ScratchFs disk("run");
    SKIP_UNLESS_MOUNTED(disk);
    struct Case {
        int loops;
        // Both 2 and 25 loops are announced as short and 50 as long, so the line does not hang on
        // the count being exactly 25.
        const char* mode;
    } cases[] = {{25, "Performing Short Disk Test."}, {50, "Performing Long Disk Test."}, {2, "Performing Short Disk Test."}};
    for (const Case& c : cases) {
        ChooseOnly({disk.dir()});
        g_seen.clear();
        set_log_listener(watch);
        long rc = DoDiskTest(c.loops);
        set_log_listener(nullptr);
        EXPECT_EQ(rc, 0);
        std::vector<std::string> log = Log();
        EXPECT_EQ(log.size(), 10u);
        ExpectDriveLines(log, 0, disk.dir(), c.mode);
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
        EXPECT_TRUE(disk.TempFiles().empty());
        // The bar stood at half after the cached phase and full after the
        // uncached one; the window closed right after the uncached line.
        ASSERT_EQ(g_seen.size(), 10u);
        const std::string caption = "Testing Drive " + disk.dir() + " ...";
        for (int i : {2, 3}) {
            EXPECT_TRUE(g_seen[i].barOpen) << g_seen[i].line;
            EXPECT_EQ(g_seen[i].caption, caption);
        }
        // One drive has two phases worth half the bar each, and each fraction is in place before
        // its result line is logged.
        EXPECT_FLOAT_EQ(g_seen[2].percent, 0.5f);
        EXPECT_FLOAT_EQ(g_seen[3].percent, 1.0f);
        EXPECT_FALSE(g_seen[4].barOpen);
        EXPECT_EQ(hWndBar, nullptr);
    }
}

TEST_F(DiskTest, TwoDrivesOneProgressWindowEach) {
    ScratchFs first("two-a");
    SKIP_UNLESS_MOUNTED(first);
    ScratchFs second("two-b");
    SKIP_UNLESS_MOUNTED(second);
    ChooseOnly({first.dir(), second.dir()});
    g_seen.clear();
    set_log_listener(watch);
    EXPECT_EQ(DoDiskTest(1), 0);
    set_log_listener(nullptr);
    std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 20u);
    // Drives are tested in table order: the one mounted first comes first.
    ExpectDriveLines(log, 0, first.dir(), "Performing Short Disk Test.");
    ExpectDriveLines(log, 10, second.dir(), "Performing Short Disk Test.");
    EXPECT_FALSE(g_seen[1].barOpen);   // the mode line comes before the window
    EXPECT_EQ(g_seen[2].caption, "Testing Drive " + first.dir() + " ...");
    EXPECT_FALSE(g_seen[11].barOpen);
    EXPECT_EQ(g_seen[12].caption, "Testing Drive " + second.dir() + " ...");
    EXPECT_EQ(hWndBar, nullptr);
}

TEST_F(DiskTest, NoDriveChosenWritesNothing) {
    DoDiskBench(0);
    clear_log();
    for (int& chosen : DRIVECHOSEN) chosen = 0;
    EXPECT_EQ(DoDiskTest(25), 0);
    EXPECT_EQ(num, 0);
    const int drives = globaldrives;
    globaldrives = 0;  // a machine without fixed drives
    // With a count of zero even a ticked slot must be passed over. The checks are EXPECTs, so the
    // restore below is reached even if one fails; TearDown resets the ticks but not globaldrives.
    DRIVECHOSEN[0] = 1;
    EXPECT_EQ(DoDiskBench(25), 0);
    EXPECT_EQ(num, 0);
    globaldrives = drives;
}

TEST_F(DiskTest, TheUncachedPhaseBypassesTheFileCache) {
    ScratchFs disk("bypass");
    SKIP_UNLESS_MOUNTED(disk);
    struct Case {
        bool uncached;
        // Bytes of the test file expected in the file cache: Prepare makes it 100 blocks long, so
        // all of it when cached and none when not.
        int64_t cached;
    } cases[] = {{false, 100 * blocksize}, {true, 0}};
    for (const Case& c : cases) {
        Prepare(disk.dir(), c.uncached);
        // On failure the test leaves here without endtest; the fixture's TearDown sees the open
        // file or its name and calls endtest itself.
        ASSERT_EQ(filerror, 0);
        EXPECT_EQ(filealign == 1, !c.uncached);
        for (int loop = 0; loop < 3; ++loop)
            for (auto pass : {diskio1, diskio2, diskio3, diskio4}) ASSERT_NE(pass(), 0xFFFFFFFFu);
        ASSERT_EQ(filerror, 0);
        // Asked before endtest, which removes the file whose cached bytes are counted.
        EXPECT_EQ(plat::CachedBytes(filename), c.cached) << (c.uncached ? "uncached" : "cached");
        endtest();
        EXPECT_TRUE(disk.TempFiles().empty());
    }
}

// Escape in the progress window while the passes run (a user's key, handed
// to the user-interface thread as the window system would): served between
// two passes, Yes ends the drive's test there, the file goes, nothing more
// is written.
TEST_F(DiskTest, StopAskedBetweenPassesEndsTheTestAndRemovesTheFile) {
    ScratchFs disk("stop");
    SKIP_UNLESS_MOUNTED(disk);
    ChooseOnly({disk.dir()});
    run_in_progress = 1;
    run_stop_requested = 0;
    qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
    std::atomic<bool> asked{false};
    plat::Thread* user = plat::CreateThread(
        [](void* p) -> uint32_t {
            auto* asked = static_cast<std::atomic<bool>*>(p);
            while (!asked->load() && !plat::StopRequested()) {
                plat::RunOnUiThread([asked] {
                    if (hWndBar == nullptr) return;
                    plat::SendMessage(hWndBar, plat::Msg::KeyDown, static_cast<uintptr_t>(plat::Key::Escape), 0);
                    asked->store(true);
                });
                plat::Sleep(5);
            }
            return 0;
        },
        &asked, false);
    const long rc = DoDiskTest(50);
    plat::TerminateThread(user, 0);
    plat::WaitForThread(user, 5000);
    plat::CloseThread(user);
    EXPECT_EQ(rc, -1);
    EXPECT_TRUE(asked.load());
    EXPECT_EQ(run_stop_requested, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"", "Performing Long Disk Test."}));
    EXPECT_TRUE(qbxtest::OneBoxShown("Stop the benchmark run?", "Quobrix", plat::Icon::Question));
    EXPECT_TRUE(disk.TempFiles().empty());
    EXPECT_EQ(filehandle, nullptr);
    EXPECT_EQ(hWndBar, nullptr);
    run_in_progress = 0;
    run_stop_requested = 0;
}
