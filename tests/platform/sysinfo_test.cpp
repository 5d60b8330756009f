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

// This machine itself: what /proc says about it, and the toolkit it runs.
TEST(SystemInfo, ThisMachine) {
    const plat::SystemInfo s = plat::GatherSystemInfo("/");
    EXPECT_GE(s.logicalCores, plat::ProcessorCount());
    EXPECT_GE(s.physicalCores, 1);
    EXPECT_LE(s.physicalCores, s.logicalCores);
    EXPECT_GT(s.memoryBytes, 0u);
    EXPECT_EQ(s.kernel.rfind("Linux ", 0), 0u) << s.kernel;
    EXPECT_EQ(plat::ToolkitVersion().rfind("Qt 6.", 0), 0u) << plat::ToolkitVersion();
}

}  // namespace
