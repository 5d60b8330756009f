// SPDX-License-Identifier: GPL-3.0-or-later
// Drives: the mounted file systems as the disk benchmark sees them, their
// free space.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class DriveType {
    Unknown,    // a block-device file system whose device could not be examined
    NoRootDir,  // its mount point no longer exists
    Removable,
    Fixed,
    Remote,
    CdRom,      // optical media and read-only images (iso9660, udf, squashfs)
    RamDisk,
};

struct Drive {
    std::string root;     // the mount point
    DriveType type = DriveType::Unknown;
    uint64_t device = 0;  // file-system id, as FileSystemId reports it for paths on it
};

// One line of /proc/self/mountinfo, decoded (octal escapes undone).
struct MountRecord {
    unsigned major = 0, minor = 0;
    std::string root;        // the directory of the file system mounted here
    std::string mountPoint;
    std::string fsType;
    std::string source;
    std::string options;       // the mount's own ("rw,relatime")
    std::string superOptions;  // the file system's ("rw,errors=remount-ro")
};
bool ParseMountInfoLine(const std::string& line, MountRecord* out);

// The drive type a file system type decides by itself (network, RAM, optical
// and image file systems); Unknown when the device has to be examined.
// `*notADrive` is set for pseudo and union file systems, which are no drives.
DriveType TypeFromFileSystem(const std::string& fsType, bool* notADrive);

// Every drive in mount order, one entry per file system: pseudo file systems
// (proc, sysfs, cgroup, overlay, ...) and mounts of single files are left out;
// a file system mounted at several places is listed at its first directory.
std::vector<Drive> ListDrives();

// The id of the file system that holds `path` (what stat calls st_dev);
// 0 when the path cannot be examined (last error set).
uint64_t FileSystemId(const std::string& path);
// True when `path` names a directory (a symlink to one counts).
bool IsDirectory(const std::string& path);

// Bytes the user may still write on the file system of `root`; false (last
// error set) when it cannot be asked.
bool GetDiskFreeSpace(const std::string& root, uint64_t* freeBytes);

}  // namespace plat
