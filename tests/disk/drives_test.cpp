// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's drive services on real mounts: what counts as a fixed drive,
// free space, and where the unique temporary file goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "plat/drives.h"
#include "plat/environment.h"
#include "plat/error.h"
#include "plat/files.h"
#include "scratch_fs.h"

namespace fs = std::filesystem;
using disktest::Quote;
using disktest::Shell;
using disktest::ScratchFs;

namespace {

// The pointer leads into the caller's vector and is good only while that vector lives unchanged.
// Roots are compared as exact text, so a path below a root finds nothing and gives null.
const plat::Drive* Find(const std::vector<plat::Drive>& drives, const std::string& root) {
    for (const plat::Drive& d : drives)
        if (d.root == root) return &d;
    return nullptr;
}

// Where the tests make their own mount points: QBX_TEST_DIR if it is set, else the system's
// temporary directory.
std::string TestDir() {
    const char* d = std::getenv("QBX_TEST_DIR");
    return d ? d : fs::temp_directory_path().string();
}

}  // namespace

TEST(MountInfo, ParsesLinesWithEscapesAndOptionalFields) {
    struct Case {
        const char* line;
        bool ok;
        unsigned major, minor;
        const char* root;
        // Expected after decoding: octal 040 is 32, a blank, and octal 134 is 92, a backslash.
        const char* mountPoint;
        const char* fsType;
        const char* source;
    } cases[] = {
        {"28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", true, 254, 0, "/", "/", "ext4", "/dev/vda"},
        // Optional fields before the "-"; blanks and backslashes come as octal escapes.
        {"36 35 98:0 /mnt1 /mnt/with\\040space\\134x rw,noatime master:1 shared:7 - ext3 /dev/root rw", true, 98,
         0, "/mnt1", "/mnt/with space\\x", "ext3", "/dev/root"},
        {"50 28 0:45 /@home /home rw - btrfs /dev/nvme0n1p2 rw,ssd", true, 0, 45, "/@home", "/home", "btrfs",
         "/dev/nvme0n1p2"},
        {"22 28 0:21 / /proc rw,relatime - proc proc rw", true, 0, 21, "/", "/proc", "proc", "proc"},
        {"28 1 254:0 / / rw,relatime ext4 /dev/vda rw", false, 0, 0, "", "", "", ""},  // no separator
        {"28 1 254-0 / / rw - ext4 /dev/vda rw", false, 0, 0, "", "", "", ""},         // bad device number
        {"", false, 0, 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        plat::MountRecord r;
        ASSERT_EQ(plat::ParseMountInfoLine(c.line, &r), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(r.major, c.major) << c.line;
        EXPECT_EQ(r.minor, c.minor) << c.line;
        EXPECT_EQ(r.root, c.root) << c.line;
        EXPECT_EQ(r.mountPoint, c.mountPoint) << c.line;
        EXPECT_EQ(r.fsType, c.fsType) << c.line;
        EXPECT_EQ(r.source, c.source) << c.line;
    }
}

TEST(MountInfo, FileSystemTypesThatDecideTheDriveType) {
    struct Case {
        const char* fsType;
        plat::DriveType type;
        // True when the type is no drive at all. Unknown alone does not say that: overlay and ext4
        // both give Unknown, but only overlay sets this flag; ext4 can still turn out Fixed, as
        // the loop-mounted drive below does.
        bool notADrive;
    } cases[] = {
        {"nfs4", plat::DriveType::Remote, false},    {"cifs", plat::DriveType::Remote, false},
        {"fuse.sshfs", plat::DriveType::Remote, false}, {"tmpfs", plat::DriveType::RamDisk, false},
        {"iso9660", plat::DriveType::CdRom, false},  {"squashfs", plat::DriveType::CdRom, false},
        {"overlay", plat::DriveType::Unknown, true}, {"ext4", plat::DriveType::Unknown, false},
        {"btrfs", plat::DriveType::Unknown, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that never writes the flag
        // fails.
        bool notADrive = !c.notADrive;
        EXPECT_EQ(plat::TypeFromFileSystem(c.fsType, &notADrive), c.type) << c.fsType;
        EXPECT_EQ(notADrive, c.notADrive) << c.fsType;
    }
}

TEST(Drives, LoopMountedExt4IsFixedAndTmpfsIsARamDisk) {
    ScratchFs disk("fixed");
    SKIP_UNLESS_MOUNTED(disk);
    std::string ram = TestDir() + "/ram";
    fs::create_directories(ram);
    ASSERT_EQ(Shell("mount -t tmpfs -o size=1m tmpfs " + Quote(ram)), 0);
    // The list is taken while the tmpfs is mounted, and the unmount follows before any check, so a
    // failing ASSERT on the list leaves no mount behind. The directory can be removed only after
    // the umount.
    std::vector<plat::Drive> drives = plat::ListDrives();
    Shell("umount " + Quote(ram));
    fs::remove(ram);

    const plat::Drive* d = Find(drives, disk.dir());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, plat::DriveType::Fixed);
    EXPECT_EQ(d->device, plat::FileSystemId(disk.dir()));
    EXPECT_EQ(d->device, plat::FileSystemId(disk.dir() + "/lost+found"));
    const plat::Drive* t = Find(drives, ram);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, plat::DriveType::RamDisk);
    // proc and sysfs are no drives at all.
    EXPECT_EQ(Find(drives, "/proc"), nullptr);
    EXPECT_EQ(Find(drives, "/sys"), nullptr);
}

TEST(Drives, AFileSystemSeenOnlyThroughAFileMountIsNoDrive) {
    // As in a container, where the host's disk shows only as /etc/hosts.
    ScratchFs disk("filemount");
    SKIP_UNLESS_MOUNTED(disk);
    std::string target = TestDir() + "/hosts";
    { std::ofstream(disk.dir() + "/hosts") << "x\n"; std::ofstream(target) << "y\n"; }
    ASSERT_EQ(Shell("mount --bind " + Quote(disk.dir() + "/hosts") + " " + Quote(target)), 0);
    uint64_t device = plat::FileSystemId(target);
    // Only the file mount remains now, and it keeps the file system in use after its directory is
    // gone. The id was read through that file beforehand.
    disk.Unmount();
    std::vector<plat::Drive> drives = plat::ListDrives();
    Shell("umount " + Quote(target));
    fs::remove(target);
    // Compared by device rather than by root, so the file system may not turn up under any path.
    for (const plat::Drive& d : drives) EXPECT_NE(d.device, device) << d.root;
}

TEST(Drives, FreeSpaceFollowsWhatIsWritten) {
    ScratchFs disk("space", 4096);
    SKIP_UNLESS_MOUNTED(disk);
    uint64_t before = 0, after = 0;
    ASSERT_TRUE(plat::GetDiskFreeSpace(disk.dir(), &before));
    EXPECT_GT(before, 2u * 1024 * 1024);
    EXPECT_LT(before, 4u * 1024 * 1024);
    // 1024 blocks of 1024 bytes are 1 MiB; sync gets them to the disk before the space is measured
    // again.
    Shell("dd if=/dev/zero of=" + Quote(disk.dir() + "/f") + " bs=1024 count=1024; sync");
    ASSERT_TRUE(plat::GetDiskFreeSpace(disk.dir(), &after));
    // 64 KiB are allowed for the file system's own bookkeeping. The subtraction is unsigned: if
    // the free space grew, it would wrap to a huge number and fail the check.
    EXPECT_NEAR(static_cast<double>(before - after), 1024.0 * 1024, 64.0 * 1024);
    EXPECT_FALSE(plat::GetDiskFreeSpace(disk.dir() + "/no/such/dir", &after));
}

TEST(TempFiles, UniqueNamesFromThePrefixOnTheDriveItself) {
    ScratchFs disk("temp");
    SKIP_UNLESS_MOUNTED(disk);
    std::string a, b;
    // Both files stay open together, so the second name must be found while the first is taken.
    plat::File* fa = plat::CreateTempFile(disk.dir(), "tempfile", &a);
    plat::File* fb = plat::CreateTempFile(disk.dir(), "tempfile", &b);
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    EXPECT_NE(a, b);
    for (const std::string& p : {a, b}) {
        fs::path path(p);
        EXPECT_EQ(path.parent_path(), fs::path(disk.dir()));
        std::string name = path.filename().string();
        EXPECT_EQ(name.size(), 11u) << name;  // tem + four hex digits + .tmp
        EXPECT_EQ(name.substr(0, 3), "tem");
        EXPECT_EQ(name.substr(7), ".tmp");
        // The search starts at index 3 and must stop at 7, the dot: in "tem01AF.tmp" indexes 3 to
        // 6 are upper-case hex digits, and a lower-case one would stop it early.
        EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 3), 7u) << name;
        EXPECT_EQ(fs::file_size(path), 0u);
    }
    EXPECT_TRUE(plat::CloseAndDeleteFile(fa));
    EXPECT_TRUE(plat::CloseAndDeleteFile(fb));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
}

// Someone who may write the drive's root plants every name of the usual
// form but one: that one is found; with all of them taken the name draws
// 64 random bits instead, and the test still gets its file.
TEST(TempFiles, PlantedNamesCannotUseUpTheTemporaryNames) {
    const fs::path dir = fs::path(TestDir()) / "planted";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (unsigned n = 1; n <= 0xFFFF; ++n) {
        if (n == 0xBEEF) continue;
        char name[16];
        std::snprintf(name, sizeof name, "tem%04X.tmp", n);
        std::ofstream((dir / name).string()).put('x');
    }
    std::string free, drawn;
    plat::File* f = plat::CreateTempFile(dir.string(), "tempfile", &free);
    plat::File* g = plat::CreateTempFile(dir.string(), "tempfile", &drawn);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(g, nullptr) << plat::ErrorText(plat::GetLastError());
    EXPECT_EQ(fs::path(free).filename(), "temBEEF.tmp");
    EXPECT_TRUE(std::regex_match(fs::path(drawn).filename().string(), std::regex("tem[0-9A-F]{16}\\.tmp"))) << drawn;
    EXPECT_EQ(fs::file_size(drawn), 0u) << "a new file, not a planted one";
    for (plat::File* file : {f, g}) EXPECT_TRUE(plat::CloseAndDeleteFile(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0xFFFF - 1)
        << "the planted files stay, ours are gone";
    fs::remove_all(dir);
}

TEST(TempFiles, AnUnwritableMountPointFallsBackToHomeOnTheSameFileSystem) {
    // The drive is seen at a read-only bind of its root; the user's home
    // lies on the same file system, writable.
    ScratchFs disk("fallback");
    SKIP_UNLESS_MOUNTED(disk);
    std::string view = TestDir() + "/view";
    std::string home = disk.dir() + "/home";
    fs::create_directories(view);
    fs::create_directories(home);
    // The remount makes only this view read-only; the same files stay writable through disk.dir(),
    // where home lies.
    ASSERT_EQ(Shell("mount --bind " + Quote(disk.dir()) + " " + Quote(view) + " && mount -o remount,ro,bind " +
                  Quote(view)),
              0);
    std::string oldHome = plat::GetEnv("HOME");
    plat::SetEnv("HOME", home);
    std::string path;
    // Nothing can be created in the view itself, so the file has to land in home, on the same file
    // system.
    plat::File* created = plat::CreateTempFile(view, "tempfile", &path);
    // Home on another file system than the drive does not count.
    plat::SetEnv("HOME", TestDir());
    std::string other;
    plat::File* createdElsewhere = plat::CreateTempFile(view, "tempfile", &other);
    // HOME is restored and the view unmounted before the checks, since a failing ASSERT would skip
    // both. The file still open does not hold up the umount, as it was opened below home and not
    // through the view.
    plat::SetEnv("HOME", oldHome);
    Shell("umount " + Quote(view));
    fs::remove(view);

    ASSERT_NE(created, nullptr);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(home));
    EXPECT_TRUE(plat::CloseAndDeleteFile(created));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(createdElsewhere, nullptr) << other;
}

TEST(TempFiles, AReadOnlyFileSystemTakesNoFile) {
    ScratchFs disk("readonly", 4096, "", "ro");
    SKIP_UNLESS_MOUNTED(disk);
    std::string path;
    EXPECT_EQ(plat::CreateTempFile(disk.dir(), "tempfile", &path), nullptr);
    // Read straight after the failed call, before another one can replace the error.
    EXPECT_EQ(plat::ErrorText(plat::GetLastError()), "Read-only file system");
    EXPECT_EQ(plat::CreateTempFile(disk.dir() + "/missing", "tempfile", &path), nullptr);
}
