// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure path of the disk test on real file systems: what the user
// is shown, what the log says, and that no test file stays behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "common/result_record.h"
#include "common/run_warnings.h"
#include "disk_fixture.h"
#include "plat/files.h"
#include "scratch_fs.h"

namespace fs = std::filesystem;
using disktest::Quote;
using disktest::Shell;
using disktest::ScratchFs;

namespace {

// Mounts small scratch file systems, breaks each in one way, and runs either the whole disk test
// through DoDiskTest or the single passes diskio1 to diskio4. Expected boxes and log lines are
// regular expressions: Pattern puts the drive's path into them, and ExpectBoxes takes the recorded
// boxes and compares them in order. The code under test keeps its state in globals such as
// filename, filerror and the log. So the order matters: mount, choose the drive or prepare the
// file, do the damage, run, then check.
struct Box {
    const char* text;  // a pattern; {d} stands for the drive
    const char* caption;
    plat::Icon icon;
};

std::string Pattern(const std::string& p, const std::string& drive) {
    // Escapes the drive's path first, since a dot or plus in it would act as an operator: a.b
    // becomes a\.b.
    std::string d = std::regex_replace(drive, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    return std::regex_replace(p, std::regex(R"(\{d\})"), d);
}

void ExpectBoxes(const std::vector<Box>& want, const std::string& drive) {
    std::vector<plat::MessageBoxRequest> got = qbxtest::TakeMessageBoxes();
    // A wrong count stops here, before got is indexed past its end. It ends only this function;
    // the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_TRUE(std::regex_match(got[i].text, std::regex(Pattern(want[i].text, drive)))) << got[i].text;
        EXPECT_EQ(got[i].caption, want[i].caption) << got[i].text;
        EXPECT_EQ(got[i].icon, want[i].icon) << got[i].text;
    }
}

// Leaves about `kib` KiB free.
void LeaveFree(ScratchFs& disk, int kib) {
    // This file reserves the space while Fill takes the rest; removing it then gives about that
    // much back.
    Shell("dd if=/dev/zero of=" + Quote(disk.dir() + "/keep") + " bs=1024 count=" + std::to_string(kib));
    disk.Fill();
    fs::remove(disk.dir() + "/keep");
    // Writes the removal out before the disk test asks how much space is free.
    Shell("sync");
}

}  // namespace

// In the case with too little space, 100 KiB is about 102400 bytes against 409600 needed. The
// exact figure depends on the file system, so the pattern takes five or six digits.
TEST_F(DiskTest, FailuresThatEndTheDiskTest) {
    struct Case {
        const char* name;
        int kib;
        const char* mountOptions;
        // Runs once the drive is in the table and chosen, so the failure meets a drive that was
        // accepted. It is nullptr where the mount options alone cause the failure.
        std::function<void(ScratchFs&)> afterStartUp;
        std::vector<Box> boxes;
        std::vector<const char*> log;
    } cases[] = {
        {"the drive's mount point is gone", 4096, "",
         [](ScratchFs& d) {
             // The directory cannot be removed while a file system is mounted on it.
             d.Unmount();
             fs::remove(d.dir());
         },
         {{"Error Accessing Drive {d}/!", "Disk Exception!", plat::Icon::Exclamation}},
         {"", "Performing Short Disk Test.", "Error Measuring Disk I/O"}},
        // The directory left behind lies on another drive: testing it would
        // measure that drive under this one's name.
        {"the drive was unmounted", 4096, "", [](ScratchFs& d) { d.Unmount(); },
         {{"Error Accessing Drive {d}/!", "Disk Exception!", plat::Icon::Exclamation}},
         {"", "Performing Short Disk Test.", "Error Measuring Disk I/O"}},
        {"a read-only file system takes no test file", 4096, "ro", nullptr,
         {{"Error writing file to disk {d}!", "Disk Exception!", plat::Icon::Exclamation}},
         {"", "Performing Short Disk Test.", "Error Measuring Disk I/O"}},
        // The warning lets the test go on; the disk then fills in the first
        // pass. The passes before the failure took time, so the sum stays
        // positive, but a phase whose writes failed has no rate to show.
        {"too little space", 4096, "", [](ScratchFs& d) { LeaveFree(d, 100); },
         {{"Not even disk space to complete test!", "Disk Exception!", plat::Icon::Stop},
          {"Space needed 409600, space available [0-9]{5,6}", "Disk Exception!", plat::Icon::Information},
          {"Error writing data!", "File Exception!", plat::Icon::Exclamation}},
         {"", "Performing Short Disk Test.", "Error Measuring Disk I/O"}},
        {"caching cannot be switched off", 8192, "data=journal", nullptr,
         {{"Error opening file for read/write!", "File Exception!", plat::Icon::Stop}},
         {"", "Performing Short Disk Test.", "Cached I/O performance is: [0-9.e+]+ Megabytes/sec for drive {d}",
          "Caching cannot be switched off for drive {d}: the file system refuses direct I/O \\(Operation not "
          "supported\\)",
          "Error Measuring Disk I/O"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFs disk("fail", c.kib, "", c.mountOptions);
        SKIP_UNLESS_MOUNTED(disk);
        ChooseOnly({disk.dir()});
        // Calling an empty std::function throws, hence the check.
        if (c.afterStartUp) c.afterStartUp(disk);
        EXPECT_EQ(DoDiskTest(3), -1);
        ExpectBoxes(c.boxes, disk.dir());
        std::vector<std::string> log = Log();
        ASSERT_EQ(log.size(), c.log.size());
        // Log lines are patterns as well, because the cached rate differs from run to run.
        for (size_t i = 0; i < log.size(); ++i)
            EXPECT_TRUE(std::regex_match(log[i], std::regex(Pattern(c.log[i], disk.dir())))) << log[i];
        // The progress window must be gone after a failure too.
        EXPECT_EQ(hWndBar, nullptr);
        EXPECT_TRUE(disk.TempFiles().empty());
    }
}

// The drive whose caching stays on: the record keeps why, beside what holds
// the drive, and the run's warnings say what it cost.
TEST_F(DiskTest, CachingThatStaysOnIsRecordedAndWarnedOf) {
    ScratchFs disk("journal-record", 8192, "", "data=journal");
    SKIP_UNLESS_MOUNTED(disk);
    ChooseOnly({disk.dir()});
    EXPECT_EQ(DoDiskTest(3), -1);
    qbxtest::TakeMessageBoxes();
    // Calling back() on an empty vector is undefined, so this has to stop the test. The last entry
    // is the one wanted, as the global record may hold drives from earlier tests.
    ASSERT_FALSE(result_record.drives.empty());
    const DiskDriveRecord& d = result_record.drives.back();
    EXPECT_EQ(d.drive, disk.dir());
    EXPECT_EQ(d.caching_refused, "the file system refuses direct I/O (Operation not supported)");
    EXPECT_TRUE(d.cached.measured);
    EXPECT_FALSE(d.uncached.measured);
    EXPECT_EQ(d.device.fileSystem, "ext4");
    EXPECT_NE(d.device.mountOptions.find("data=journal"), std::string::npos) << d.device.mountOptions;
    // rfind with position 0 tests for a prefix; the number after "loop" varies.
    EXPECT_EQ(d.device.device.rfind("loop", 0), 0u) << d.device.device;
    EXPECT_GT(d.device.totalBytes, 4096u * 1024);  // the 8 MiB image less its journal and tables
    EXPECT_LE(d.device.totalBytes, 8192u * 1024);
    EXPECT_EQ(device_warnings({}, {}, "", {d}),
              (std::vector<std::string>{"Caching could not be switched off for drive " + disk.dir() +
                                        ": it has no uncached rate and no score"}));
}

TEST_F(DiskTest, APassThatFailsStopsThePhaseAndLeavesTheFileAlone) {
    struct Case {
        const char* name;
        std::function<void(ScratchFs&)> sabotage;  // after the first sequential write
        // Also the index into passes below, so both must keep the same order.
        int failing;                               // 0..3: diskio1..diskio4
        const char* text;
        int code;
    } cases[] = {
        {"sequential write on a full disk", [](ScratchFs&) {}, 0, "Error writing data!", 3},
        {"sequential read of a shortened file",
         [](ScratchFs&) { fs::resize_file(filename, 50 * blocksize); }, 1, "Error reading data!", 5},
        {"random write with no room left",
         [](ScratchFs& d) {
             // Emptying the file gives its blocks back and Fill takes them, so the random write
             // needs new blocks and finds none.
             fs::resize_file(filename, 0);
             d.Fill();
         },
         2, "Error writing data2!", 7},
        {"random read past the end", [](ScratchFs&) { fs::resize_file(filename, 0); }, 3, "Error reading data2!", 9},
    };
    uint32_t (*passes[])() = {diskio1, diskio2, diskio3, diskio4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFs disk("pass", 2048);
        SKIP_UNLESS_MOUNTED(disk);
        Prepare(disk.dir(), false);
        ASSERT_EQ(filerror, 0);
        // The sequential write must itself fail, so the disk is filled before it runs. The other
        // cases need a file that was written successfully first.
        if (c.failing == 0) disk.Fill();
        else ASSERT_NE(diskio1(), 0xFFFFFFFFu);
        c.sabotage(disk);
        // Drops boxes from the preparation, so that only those of the failing pass are compared.
        qbxtest::TakeMessageBoxes();
        EXPECT_NE(passes[c.failing](), 0xFFFFFFFFu);  // the time up to the failure
        // The return value looks like that of a good pass; only filerror tells that it failed.
        EXPECT_EQ(filerror, c.code);
        ExpectBoxes({{c.text, "File Exception!", plat::Icon::Exclamation}}, disk.dir());
        // From now on every pass returns all bits set without touching the file.
        uintmax_t size = fs::file_size(filename);
        // Moves the time stamp an hour back, so that even a write straight after this would show
        // as a change.
        fs::last_write_time(filename, fs::file_time_type::clock::now() - std::chrono::hours(1));
        // Read back rather than computed, since the file system may store the time less finely.
        fs::file_time_type stamp = fs::last_write_time(filename);
        for (auto pass : passes) EXPECT_EQ(pass(), 0xFFFFFFFFu);
        EXPECT_EQ(fs::file_size(filename), size);
        EXPECT_EQ(fs::last_write_time(filename), stamp);
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
        endtest();
        EXPECT_TRUE(disk.TempFiles().empty());
    }
}

TEST_F(DiskTest, AFileThatCannotBeDeletedIsReported) {
    ScratchFs disk("undeletable");
    SKIP_UNLESS_MOUNTED(disk);
    Prepare(disk.dir(), false);
    ASSERT_EQ(filerror, 0);
    // A copy, because the path is still needed after endtest and filename is a shared global.
    std::string path = filename;
    // The immutable flag stops even root from deleting the file. Setting it needs privileges and
    // support from the file system, hence the skip.
    if (Shell("chattr +i " + Quote(path)) != 0) GTEST_SKIP() << "chattr cannot make a file immutable here";
    endtest();
    // Lifted before any check, so that a failed expectation cannot leave an undeletable file
    // behind.
    Shell("chattr -i " + Quote(path));
    EXPECT_TRUE(fs::exists(path));
    ExpectBoxes({{"Error deleting file!", "File Exception", plat::Icon::Exclamation}}, disk.dir());
    EXPECT_TRUE(plat::DeleteFile(path));
}

TEST_F(DiskTest, AFailedDriveEndsTheDiskTestBeforeTheNextDrive) {
    ScratchFs broken("first-ro", 4096, "", "ro");
    SKIP_UNLESS_MOUNTED(broken);
    ScratchFs good("second-ok");
    SKIP_UNLESS_MOUNTED(good);
    ChooseOnly({broken.dir(), good.dir()});
    EXPECT_EQ(DoDiskTest(2), -1);
    // One heading and one error line: nothing in the log comes from the second drive, although it
    // is sound.
    EXPECT_EQ(Log(), (std::vector<std::string>{"", "Performing Short Disk Test.", "Error Measuring Disk I/O"}));
    clear_log();
    qbxtest::TakeMessageBoxes();
    // The same failure that makes DoDiskTest return -1 gives 0 here, and the log again holds three
    // lines.
    EXPECT_EQ(DoDiskBench(2), 0);  // what the run driver sees: it goes on
    EXPECT_EQ(num, 3);
}
