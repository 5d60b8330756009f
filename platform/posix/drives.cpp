// SPDX-License-Identifier: GPL-3.0-or-later
// Drives from /proc/self/mountinfo, examined through sysfs; free space with
// statvfs.
#include "plat/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "plat/error.h"

namespace plat {
namespace {

// mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Needs three more characters after the backslash; a sequence cut short or not octal is
        // copied as it stands. "\040" gives 0*64 + 4*8 + 0 = 32, a blank. A first digit of at most
        // 3 keeps the value within one byte (\377 is 255).
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Reads the first line only. An empty file still counts as read, with empty text; false means that
// it could not be opened.
bool ReadSmallFile(const std::string& path, std::string* text) {
    std::ifstream in(path);
    if (!in) return false;
    std::getline(in, *text);
    return true;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The type of a drive on block device major:minor, from what sysfs says of it.
DriveType TypeOfBlockDevice(unsigned major, unsigned minor) {
    char dir[64];
    std::snprintf(dir, sizeof dir, "/sys/dev/block/%u:%u", major, minor);
    // The sysfs entry is a symlink into the device tree: 8:1 may resolve to ".../block/sda/sda1".
    // Its last part is the kernel's name for the device, and its parent directory is the disk of a
    // partition, which the lookup of "removable" below relies on.
    char* real = realpath(dir, nullptr);
    if (real == nullptr) return DriveType::Unknown;
    std::string full(real);
    std::free(real);
    std::string name = full.substr(full.rfind('/') + 1);
    if (StartsWith(name, "sr")) return DriveType::CdRom;
    if (StartsWith(name, "zram") || StartsWith(name, "ram")) return DriveType::RamDisk;
    std::string removable;
    // Partitions have no flag of their own: the disk that holds them has it.
    if (!ReadSmallFile(full + "/removable", &removable) && !ReadSmallFile(full + "/../removable", &removable))
        return DriveType::Fixed;
    return removable == "1" ? DriveType::Removable : DriveType::Fixed;
}

}  // namespace

// Splits a line such as "29 1 8:2 / /home rw shared:3 - ext4 /dev/sda2 rw" into major 8, minor 2,
// mount point "/home" and type "ext4". The record is written only after everything has parsed, so
// a false return leaves it untouched.
bool ParseMountInfoLine(const std::string& line, MountRecord* out) {
    std::istringstream in(line);
    std::string id, parent, devno, root, mountPoint, options, field;
    if (!(in >> id >> parent >> devno >> root >> mountPoint >> options)) return false;
    // Optional fields run up to a lone "-".
    while (in >> field && field != "-") {
    }
    // The loop also ends when the line runs out; without the separator the words after it cannot
    // be placed.
    if (field != "-") return false;
    std::string fsType, source, superOptions;
    if (!(in >> fsType >> source)) return false;
    in >> superOptions;
    unsigned major = 0, minor = 0;
    char colon = 0;
    std::istringstream dn(devno);
    if (!(dn >> major >> colon >> minor) || colon != ':') return false;
    out->major = major;
    out->minor = minor;
    out->root = Unescape(root);
    out->mountPoint = Unescape(mountPoint);
    out->fsType = fsType;
    out->source = Unescape(source);
    out->options = options;
    out->superOptions = superOptions;
    return true;
}

// Judges by the exact type name alone. Unknown with the flag clear means that the name does not
// settle it, and ListDrives then asks the block device.
DriveType TypeFromFileSystem(const std::string& fsType, bool* notADrive) {
    static const char* const kRemote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph",
                                          "glusterfs", "fuse.glusterfs", "9p", "virtiofs", "fuse.sshfs",
                                          "sshfs", "davfs", "fuse.davfs2", "lustre", "fuse.rclone", "fuse.s3fs"};
    static const char* const kRam[] = {"tmpfs", "ramfs"};
    static const char* const kImage[] = {"iso9660", "udf", "squashfs", "cramfs", "erofs"};
    static const char* const kUnion[] = {"overlay", "aufs", "unionfs", "fuse.unionfs", "fuse.mergerfs"};
    *notADrive = false;
    for (const char* t : kRemote)
        if (fsType == t) return DriveType::Remote;
    for (const char* t : kRam)
        if (fsType == t) return DriveType::RamDisk;
    for (const char* t : kImage)
        if (fsType == t) return DriveType::CdRom;
    // Union mounts show directories of other file systems, so they are flagged for ListDrives to
    // leave out.
    for (const char* t : kUnion)
        if (fsType == t) *notADrive = true;
    return DriveType::Unknown;
}

std::vector<Drive> ListDrives() {
    std::vector<Drive> drives;
    std::ifstream in("/proc/self/mountinfo");
    if (!in) {
        SetLastErrorFromErrno();
        return drives;
    }
    // Device numbers already in the result: a file system mounted in several places, as with bind
    // mounts, is listed once, under the first mount point accepted.
    std::set<uint64_t> listed;
    std::string line;
    while (std::getline(in, line)) {
        MountRecord r;
        if (!ParseMountInfoLine(line, &r)) continue;
        bool notADrive = false;
        DriveType type = TypeFromFileSystem(r.fsType, &notADrive);
        if (notADrive) continue;
        uint64_t device = makedev(r.major, r.minor);
        if (type == DriveType::Unknown) {
            // Only file systems on a block device are disks. Some (btrfs,
            // fuseblk) report an anonymous device: the source then names it.
            unsigned major = r.major, minor = r.minor;
            // Major 0 marks a device number without a real block device. Kernel file systems such
            // as proc drop out here, because their source names no block device. The number found
            // through the source serves only to find the type; `device` keeps the one from
            // mountinfo.
            if (major == 0) {
                struct stat st;
                if (stat(r.source.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
                major = ::major(st.st_rdev);
                minor = ::minor(st.st_rdev);
            }
            type = TypeOfBlockDevice(major, minor);
        }
        if (listed.count(device) != 0) continue;
        struct stat st;
        // A failed stat changes only disks and unknown types; remote, RAM and CD-ROM drives keep
        // their type and stay listed.
        if (stat(r.mountPoint.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) continue;  // a single file mounted over another: no drive
        } else if (type == DriveType::Fixed || type == DriveType::Removable || type == DriveType::Unknown) {
            // A disk whose mount point is gone (mountinfo then ends it in
            // "//deleted") or hidden from us.
            type = (errno == ENOENT || errno == ENOTDIR) ? DriveType::NoRootDir : DriveType::Unknown;
        }
        // Recorded only now, after the skips above, so that a single-file mount does not use up
        // the device and hide a later directory mount of it.
        listed.insert(device);
        drives.push_back(Drive{r.mountPoint, type, device});
    }
    return drives;
}

// Follows symlinks, so the answer is for the file system of the target. 0 stands for failure, with
// the reason in the last error.
uint64_t FileSystemId(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        SetLastErrorFromErrno();
        return 0;
    }
    return static_cast<uint64_t>(st.st_dev);
}

// False also covers a path that cannot be examined; unlike its neighbours it leaves the last error
// alone.
bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Counts the blocks open to unprivileged users, without the reserve kept for root, in units of the
// fragment size: 1000 blocks of 4096 give 4096000 bytes. Both factors are widened first so that
// the product is computed in 64 bits.
bool GetDiskFreeSpace(const std::string& root, uint64_t* freeBytes) {
    struct statvfs vfs;
    if (statvfs(root.c_str(), &vfs) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    *freeBytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
    return true;
}

}  // namespace plat
