// SPDX-License-Identifier: GPL-3.0-or-later
// Processor facts as a program of the benchmark's era reports them, and the
// program's own location.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

int ProcessorCount();  // online processors, at least 1
// 386, 486, 586 (x86 family 5 and later, and any other 64-bit x86), or 0 when
// the processor is of another kind.
int ProcessorType();
// Directory of the running program, without a trailing slash.
std::string ProgramDir();

// What a result is worth knowing about the machine that produced it. Every
// field that could not be read stays empty or 0.
struct CacheInfo {
    int level = 0;
    std::string type;     // "Data", "Instruction" or "Unified"
    uint64_t bytes = 0;
};
struct SystemInfo {
    std::string cpuModel;         // "model name" of the first processor
    int logicalCores = 0;         // processors the system lists
    int physicalCores = 0;        // distinct cores (package and core id)
    int packages = 0;             // processor packages (sockets)
    uint32_t maxFrequencyMHz = 0; // the first processor's highest frequency
    std::vector<CacheInfo> caches;  // the first processor's caches
    uint64_t memoryBytes = 0;     // physical memory
    std::string kernel;           // kernel name and release, "Linux 6.1.0"
    std::string machine;          // the running kernel's architecture
    std::string distribution;     // the distribution's pretty name
};
// Gathered from <root>/proc, <root>/sys and <root>/etc/os-release (root
// "/" for this machine; tests point it at a fixture tree) and uname.
SystemInfo GatherSystemInfo(const std::string& root = "/");
// What holds a drive's file system: the disk under it, how it is mounted.
// Every field that could not be read stays empty, 0 or -1.
struct DriveInfo {
    std::string device;        // the block device mounted there ("sda1", "dm-0", "loop3")
    std::string disk;          // the whole disk beneath partitions, device-mapper,
                               // RAID and loop devices ("sda", "nvme0n1")
    std::string model;         // the disk's model, as its device reports it
    int rotational = -1;       // 1 a spinning disk, 0 not, -1 unknown
    std::string fileSystem;    // "ext4"
    std::string mountOptions;  // the mount's options, then the file system's ("rw,relatime,errors=remount-ro")
    uint64_t totalBytes = 0;   // the file system's size
    uint32_t blockSize = 0;    // its fundamental block size
};
// For the file system mounted at `mountPoint` (the topmost one mounted
// there), from <root>/proc/self/mountinfo, the block devices in <root>/sys
// and statvfs of <root><mountPoint>.
DriveInfo GatherDriveInfo(const std::string& mountPoint, const std::string& root = "/");
// The version of the window toolkit the program runs with.
std::string ToolkitVersion();

}  // namespace plat
