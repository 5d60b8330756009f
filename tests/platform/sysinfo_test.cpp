// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's description read from fixture trees: a fake /proc, /sys
// and /etc under a root of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "plat/sysinfo.h"

namespace {

namespace fs = std::filesystem;

// A tree of files under the test directory: path relative to the root -> content.
std::string make_tree(const std::string& name, const std::map<std::string, std::string>& files) {
    fs::path root = fs::path(std::getenv("QBX_TEST_DIR")) / ("sysinfo-" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [path, text] : files) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    return root.string();
}

std::string cpuinfo_entry(int processor, int package, int core) {
    return "processor\t: " + std::to_string(processor) +
           "\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) Gold 6338 CPU @ 2.00GHz\n"
           "physical id\t: " + std::to_string(package) + "\ncore id\t\t: " + std::to_string(core) + "\n\n";
}

TEST(SystemInfo, TwoPackagesWithTwoThreadsPerCore) {
    std::map<std::string, std::string> files;
    std::string cpuinfo;
    // Eight processors: packages 0 and 1, two cores each, two threads a core.
    for (int p = 0; p < 8; ++p) {
        int package = p / 4, core = (p / 2) % 2;
        cpuinfo += cpuinfo_entry(p, package, core);
        const std::string topo = "sys/devices/system/cpu/cpu" + std::to_string(p) + "/topology/";
        files[topo + "physical_package_id"] = std::to_string(package) + "\n";
        files[topo + "core_id"] = std::to_string(core) + "\n";
    }
    files["proc/cpuinfo"] = cpuinfo;
    files["sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"] = "3200000\n";
    const char* caches[][3] = {{"1", "Data", "48K"}, {"1", "Instruction", "32K"}, {"2", "Unified", "1280K"},
                               {"3", "Unified", "48M"}};
    for (int i = 0; i < 4; ++i) {
        const std::string dir = "sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
        files[dir + "level"] = std::string(caches[i][0]) + "\n";
        files[dir + "type"] = std::string(caches[i][1]) + "\n";
        files[dir + "size"] = std::string(caches[i][2]) + "\n";
    }
    // Not a processor directory: never counted.
    files["sys/devices/system/cpu/cpufreq/policy0"] = "";
    files["proc/meminfo"] = "MemTotal:       16303420 kB\nMemFree:         1234567 kB\n";
    files["proc/sys/kernel/ostype"] = "Linux\n";
    files["proc/sys/kernel/osrelease"] = "6.1.0-18-amd64\n";
    files["etc/os-release"] = "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";

    const plat::SystemInfo s = plat::GatherSystemInfo(make_tree("two-packages", files));
    EXPECT_EQ(s.cpuModel, "Intel(R) Xeon(R) Gold 6338 CPU @ 2.00GHz");
    EXPECT_EQ(s.logicalCores, 8);
    EXPECT_EQ(s.physicalCores, 4);
    EXPECT_EQ(s.packages, 2);
    EXPECT_EQ(s.maxFrequencyMHz, 3200u);
    ASSERT_EQ(s.caches.size(), 4u);
    EXPECT_EQ(s.caches[0].type, "Data");
    EXPECT_EQ(s.caches[0].bytes, 48u * 1024);
    EXPECT_EQ(s.caches[2].level, 2);
    EXPECT_EQ(s.caches[2].bytes, 1280u * 1024);
    EXPECT_EQ(s.caches[3].bytes, 48u * 1024 * 1024);
    EXPECT_EQ(s.memoryBytes, 16303420ull * 1024);
    EXPECT_EQ(s.kernel, "Linux 6.1.0-18-amd64");
    EXPECT_EQ(s.distribution, "Debian GNU/Linux 12 (bookworm)");
}

// A virtual machine that shows neither package nor core ids, and a
// distribution that keeps its os-release only under /usr/lib.
TEST(SystemInfo, NoTopologyCountsEveryProcessorAsACore) {
    const plat::SystemInfo s = plat::GatherSystemInfo(make_tree(
        "no-topology", {{"proc/cpuinfo", "processor : 0\nmodel name : QEMU Virtual CPU version 2.5+\n\n"
                                         "processor : 1\nmodel name : QEMU Virtual CPU version 2.5+\n\n"},
                        {"sys/devices/system/cpu/cpu0/online", "1\n"},
                        {"sys/devices/system/cpu/cpu1/online", "1\n"},
                        {"usr/lib/os-release", "NAME=Alpine\nID=alpine\n"}}));
    EXPECT_EQ(s.cpuModel, "QEMU Virtual CPU version 2.5+");
    EXPECT_EQ(s.logicalCores, 2);
    EXPECT_EQ(s.physicalCores, 2);
    EXPECT_EQ(s.packages, 1);
    EXPECT_EQ(s.maxFrequencyMHz, 0u);
    EXPECT_TRUE(s.caches.empty());
    EXPECT_EQ(s.distribution, "Alpine");
}

// Nothing readable: every field stays unknown, nothing is made up.
TEST(SystemInfo, EmptyRootLeavesEverythingUnknown) {
    const plat::SystemInfo s = plat::GatherSystemInfo(make_tree("empty", {{"proc/meminfo", "MemTotal: lots\n"}}));
    EXPECT_EQ(s.cpuModel, "");
    EXPECT_EQ(s.logicalCores, 0);
    EXPECT_EQ(s.physicalCores, 0);
    EXPECT_EQ(s.packages, 0);
    EXPECT_EQ(s.memoryBytes, 0u);
    EXPECT_EQ(s.kernel, "");
    EXPECT_EQ(s.distribution, "");
}

// A machine's block devices as sysfs links them: each device under
// /sys/devices, /sys/dev/block/M:m and /sys/class/block/NAME linking to it,
// a partition inside its disk, stacked devices pointing at their members.
struct BlockTree {
    fs::path root;
    void file(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    void link(const std::string& from, const std::string& to) {
        fs::create_directories((root / from).parent_path());
        fs::create_symlink(fs::relative(root / to, (root / from).parent_path()), root / from);
    }
    // A device directory with its numbers and name linked as sysfs does.
    void device(const std::string& dir, const std::string& numbers) {
        fs::create_directories(root / dir);
        const std::string name = fs::path(dir).filename().string();
        link("sys/dev/block/" + numbers, dir);
        link("sys/class/block/" + name, dir);
    }
    void disk(const std::string& dir, const std::string& numbers, const std::string& model, const char* rotational) {
        device(dir, numbers);
        if (!model.empty()) file(dir + "/device/model", model + "\n");
        file(dir + "/queue/rotational", std::string(rotational) + "\n");
    }
    void partition(const std::string& dir, const std::string& numbers) {
        device(dir, numbers);
        file(dir + "/partition", "1\n");
    }
};

TEST(SystemInfo, DrivesResolvedToTheirDisks) {
    BlockTree t{fs::path(std::getenv("QBX_TEST_DIR")) / "sysinfo-drives"};
    fs::remove_all(t.root);
    const std::string pci = "sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/";
    t.disk(pci + "sda", "8:0", "Samsung SSD 860 EVO 500GB ", "0");
    t.partition(pci + "sda/sda2", "8:2");
    t.disk(pci + "sdb", "8:16", "ST2000DM008-2FR102", "1");
    t.partition(pci + "sdb/sdb1", "8:17");
    t.disk(pci + "sdc", "8:32", "Flash Disk", "1");
    const std::string nvme = "sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1";
    t.disk(nvme, "259:0", "WD Blue SN570 1TB", "0");
    t.partition(nvme + "/nvme0n1p1", "259:1");
    // LVM on sdb1, and a loop device whose file lies on it.
    t.device("sys/devices/virtual/block/dm-0", "253:0");
    t.file("sys/devices/virtual/block/dm-0/dm/name", "vg-home\n");
    t.file("sys/devices/virtual/block/dm-0/queue/rotational", "0\n");  // device-mapper's own guess
    t.link("sys/devices/virtual/block/dm-0/slaves/sdb1", pci + "sdb/sdb1");
    t.device("sys/devices/virtual/block/loop3", "7:3");
    t.file("sys/devices/virtual/block/loop3/loop/backing_file", "/home/u/disk images/d.img\n");
    // A loop device whose file lies in memory: as far as it goes.
    t.device("sys/devices/virtual/block/loop4", "7:4");
    t.file("sys/devices/virtual/block/loop4/loop/backing_file", "/run/r.img\n");
    t.file("sys/devices/virtual/block/loop4/queue/rotational", "1\n");
    t.file("proc/self/mountinfo",
           "25 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
           "26 25 0:24 / /run rw,nosuid,nodev - tmpfs tmpfs rw,size=1630000k,mode=755\n"
           "30 25 253:0 / /home rw,noatime shared:5 - xfs /dev/mapper/vg-home rw,attr2,inode64,noquota\n"
           "31 25 7:3 / /mnt/image rw,relatime - ext4 /dev/loop3 rw\n"
           "32 25 7:4 / /mnt/ram\\040image rw,relatime - ext2 /dev/loop4 rw\n"
           "33 25 0:45 / /data rw,relatime - btrfs /dev/nvme0n1p1 rw,ssd,space_cache=v2,subvolid=5\n"
           "34 25 8:17 / /mnt/usb ro,relatime - vfat /dev/sdb1 ro,fmask=0022\n"
           "35 34 8:32 / /mnt/usb rw,relatime - ext4 /dev/sdc rw\n");
    for (const char* dir : {"home", "data", "mnt/usb", "mnt/image", "mnt/ram image", "mnt/none"})
        fs::create_directories(t.root / dir);

    struct Case {
        const char* mountPoint;
        const char* device;
        const char* disk;
        const char* model;
        int rotational;
        const char* fileSystem;
        const char* options;
    };
    const Case cases[] = {
        {"/", "sda2", "sda", "Samsung SSD 860 EVO 500GB", 0, "ext4", "rw,relatime,errors=remount-ro"},
        {"/home", "dm-0", "sdb", "ST2000DM008-2FR102", 1, "xfs", "rw,noatime,attr2,inode64,noquota"},
        {"/home/", "dm-0", "sdb", "ST2000DM008-2FR102", 1, "xfs", "rw,noatime,attr2,inode64,noquota"},
        {"/mnt/image", "loop3", "sdb", "ST2000DM008-2FR102", 1, "ext4", "rw,relatime"},
        {"/mnt/ram image", "loop4", "loop4", "", 1, "ext2", "rw,relatime"},
        // An anonymous device number: the source names the device.
        {"/data", "nvme0n1p1", "nvme0n1", "WD Blue SN570 1TB", 0, "btrfs", "rw,relatime,ssd,space_cache=v2,subvolid=5"},
        // Mounted over: the one on top is the drive.
        {"/mnt/usb", "sdc", "sdc", "Flash Disk", 1, "ext4", "rw,relatime"},
        {"/mnt/none", "", "", "", -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mountPoint);
        const plat::DriveInfo d = plat::GatherDriveInfo(c.mountPoint, t.root.string());
        EXPECT_EQ(d.device, c.device);
        EXPECT_EQ(d.disk, c.disk);
        EXPECT_EQ(d.model, c.model);
        EXPECT_EQ(d.rotational, c.rotational);
        EXPECT_EQ(d.fileSystem, c.fileSystem);
        EXPECT_EQ(d.mountOptions, c.options);
        // The size is the file system's that holds the directory.
        EXPECT_EQ(d.totalBytes, fs::space(t.root / (c.mountPoint + 1)).capacity);
    }
}

// A loop device whose file lies on itself ends the search, and a device
// that is missing from /sys leaves the disk unknown.
TEST(SystemInfo, DriveChainsThatEndEarly) {
    BlockTree t{fs::path(std::getenv("QBX_TEST_DIR")) / "sysinfo-drive-loops"};
    fs::remove_all(t.root);
    t.device("sys/devices/virtual/block/loop0", "7:0");
    t.file("sys/devices/virtual/block/loop0/loop/backing_file", "/mnt/self/x.img\n");
    t.file("proc/self/mountinfo",
           "31 25 7:0 / /mnt/self rw - ext4 /dev/loop0 rw\n"
           "32 25 8:48 / /mnt/gone rw - ext4 /dev/sdd rw\n");
    fs::create_directories(t.root / "mnt/self");
    const plat::DriveInfo self = plat::GatherDriveInfo("/mnt/self", t.root.string());
    EXPECT_EQ(self.device, "loop0");
    EXPECT_EQ(self.disk, "loop0");
    const plat::DriveInfo gone = plat::GatherDriveInfo("/mnt/gone", t.root.string());
    EXPECT_EQ(gone.fileSystem, "ext4");
    EXPECT_EQ(gone.device, "");
    EXPECT_EQ(gone.disk, "");
    EXPECT_EQ(gone.rotational, -1);
    EXPECT_EQ(gone.totalBytes, 0u);  // no such directory
}

// This machine itself: what /proc says about it, and the toolkit it runs.
TEST(SystemInfo, ThisMachine) {
    const plat::SystemInfo s = plat::GatherSystemInfo("/");
    EXPECT_GE(s.logicalCores, plat::ProcessorCount());
    EXPECT_GE(s.physicalCores, 1);
    EXPECT_LE(s.physicalCores, s.logicalCores);
    EXPECT_GT(s.memoryBytes, 0u);
    EXPECT_EQ(s.kernel.rfind("Linux ", 0), 0u) << s.kernel;
    EXPECT_EQ(plat::ToolkitVersion().rfind("Qt 6.", 0), 0u) << plat::ToolkitVersion();
    EXPECT_FALSE(plat::GatherDriveInfo("/").fileSystem.empty());
}

}  // namespace
