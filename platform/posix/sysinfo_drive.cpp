// SPDX-License-Identifier: GPL-3.0-or-later
// What holds a drive: the mount in /proc/self/mountinfo, its block device in
// /sys followed down to the disk (a partition's parent, a device-mapper or
// RAID device's first member, a loop device's backing file), the disk's
// model and kind, and statvfs of the mount point.
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "plat/drives.h"
#include "plat/sysinfo.h"
#include "small_files.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::vector<MountRecord> read_mounts(const std::string& root) {
    std::vector<MountRecord> mounts;
    std::istringstream in(ReadSmallFile(root + "/proc/self/mountinfo"));
    std::string line;
    while (std::getline(in, line)) {
        MountRecord r;
        if (ParseMountInfoLine(line, &r)) mounts.push_back(r);
    }
    return mounts;
}

// The mount that holds `path`: the longest mount point that is a prefix of
// it, the later of two equal ones (it is mounted over the first).
const MountRecord* mount_holding(const std::vector<MountRecord>& mounts, const std::string& path) {
    const MountRecord* best = nullptr;
    for (const MountRecord& m : mounts) {
        const std::string& p = m.mountPoint;
        const bool holds = p == "/" || path == p || (path.compare(0, p.size(), p) == 0 && path[p.size()] == '/');
        if (holds && (best == nullptr || p.size() >= best->mountPoint.size())) best = &m;
    }
    return best;
}

// A directory in sysfs with symlinks resolved; "" when it is not there.
std::string real_dir(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    return ec ? std::string() : p.string();
}

std::string leaf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// The block device directory of a mount: by its device number, or (file
// systems that report an anonymous one, such as btrfs) by the source's name.
std::string device_dir(const std::string& root, const MountRecord& m) {
    if (m.major != 0)
        return real_dir(root + "/sys/dev/block/" + std::to_string(m.major) + ":" + std::to_string(m.minor));
    if (m.source.compare(0, 5, "/dev/") != 0) return {};
    const std::string name = leaf(m.source);
    if (m.source.compare(0, 12, "/dev/mapper/") == 0) {
        std::error_code ec;
        for (fs::directory_iterator it(root + "/sys/block", ec), end; !ec && it != end; it.increment(ec))
            if (trim(ReadSmallFile(it->path().string() + "/dm/name")) == name) return real_dir(it->path().string());
        return {};
    }
    return real_dir(root + "/sys/class/block/" + name);
}

// The first member of a stacked device (sorted, so that the answer is the
// same every time); "" for a device that stacks on nothing.
std::string first_slave(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir + "/slaves", ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().string());
    if (names.empty()) return {};
    return real_dir(*std::min_element(names.begin(), names.end()));
}

// Follows a device down to the disk that holds its blocks.
std::string disk_dir(const std::string& root, const std::vector<MountRecord>& mounts, std::string dir) {
    // A bound on the steps: a loop device whose file lies on itself, or a
    // tree that links in a circle, ends here.
    for (int step = 0; step < 16 && !dir.empty(); ++step) {
        if (exists(dir + "/partition")) {
            dir = real_dir(dir + "/..");
            continue;
        }
        if (std::string slave = first_slave(dir); !slave.empty()) {
            dir = slave;
            continue;
        }
        const std::string backing = trim(ReadSmallFile(dir + "/loop/backing_file"));
        if (!backing.empty()) {
            const MountRecord* m = mount_holding(mounts, backing);
            std::string next = m != nullptr ? device_dir(root, *m) : std::string();
            if (next.empty() || next == dir) return dir;  // the loop device is as far as it goes
            dir = next;
            continue;
        }
        return dir;
    }
    return dir;
}

// The mount's options, then those of the file system not said already.
std::string all_options(const MountRecord& m) {
    std::vector<std::string> seen;
    std::string out;
    for (const std::string* list : {&m.options, &m.superOptions}) {
        std::istringstream in(*list);
        std::string o;
        while (std::getline(in, o, ',')) {
            if (o.empty() || std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
            seen.push_back(o);
            out += (out.empty() ? "" : ",") + o;
        }
    }
    return out;
}

}  // namespace

DriveInfo GatherDriveInfo(const std::string& mountPoint, const std::string& rootIn) {
    const std::string root = rootIn == "/" ? "" : rootIn;
    DriveInfo info;
    std::string where = mountPoint;
    while (where.size() > 1 && where.back() == '/') where.pop_back();
    const std::vector<MountRecord> mounts = read_mounts(root);
    const MountRecord* mount = nullptr;
    for (const MountRecord& m : mounts)
        if (m.mountPoint == where) mount = &m;  // the last one is on top
    if (mount != nullptr) {
        info.fileSystem = mount->fsType;
        info.mountOptions = all_options(*mount);
        const std::string device = device_dir(root, *mount);
        if (!device.empty()) {
            info.device = leaf(device);
            const std::string disk = disk_dir(root, mounts, device);
            info.disk = leaf(disk);
            info.model = trim(ReadSmallFile(disk + "/device/model"));
            if (info.model.empty()) info.model = trim(ReadSmallFile(disk + "/device/name"));  // SD and MMC cards
            const std::string rotational = trim(ReadSmallFile(disk + "/queue/rotational"));
            if (rotational == "0" || rotational == "1") info.rotational = rotational == "1" ? 1 : 0;
        }
    }
    struct statvfs vfs;
    if (statvfs((root + where).c_str(), &vfs) == 0) {
        info.totalBytes = static_cast<uint64_t>(vfs.f_blocks) * static_cast<uint64_t>(vfs.f_frsize);
        info.blockSize = static_cast<uint32_t>(vfs.f_frsize);
    }
    return info;
}

}  // namespace plat
