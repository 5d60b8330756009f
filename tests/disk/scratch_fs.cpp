// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratch_fs.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace disktest {

bool InCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

int Shell(const std::string& command) {
    // The braces make the redirection cover the whole command, even one with several parts. The
    // result is what std::system returns, so compare it with 0 only: on Linux an exit status of 1
    // arrives as 256.
    return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str());
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    // A single quote cannot be escaped inside single quotes, so the string is closed, given an
    // escaped quote and reopened: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

namespace {

fs::path Base() {
    const char* dir = std::getenv("QBX_TEST_DIR");
    return dir ? fs::path(dir) : fs::temp_directory_path();
}

}  // namespace

ScratchFs::ScratchFs(const std::string& name, int kib, const std::string& mkfsOptions,
                     const std::string& mountOptions) {
    if (Shell("test \"$(id -u)\" -eq 0") != 0) {
        why_ = "mounting a scratch file system needs root";
        return;
    }
    std::error_code ec;
    dir_ = (Base() / name).string();
    image_ = dir_ + ".img";
    fs::create_directories(dir_, ec);
    if (Shell("truncate -s " + std::to_string(kib) + "K " + Quote(image_)) != 0 ||
        Shell("mkfs.ext4 -q -F -m 0 " + mkfsOptions + " " + Quote(image_)) != 0) {
        why_ = "mkfs.ext4 is not available";
        return;
    }
    std::string options = "loop" + (mountOptions.empty() ? "" : "," + mountOptions);
    if (Shell("mount -o " + options + " " + Quote(image_) + " " + Quote(dir_)) != 0) {
        why_ = "no loop device can be mounted here (mount -o loop failed)";
        return;
    }
    mounted_ = true;
}

ScratchFs::~ScratchFs() {
    Unmount();
    std::error_code ec;
    // Not recursive on purpose: if the mount point is still in use, the removal fails quietly into
    // ec and deletes no contents. The path is empty when the constructor stopped at the root
    // check.
    if (!dir_.empty()) fs::remove(dir_, ec);
    if (!image_.empty()) fs::remove(image_, ec);
}

void ScratchFs::Unmount() {
    if (!mounted_) return;
    // A busy mount refuses the plain umount; the lazy one detaches it from the tree at once.
    if (Shell("umount " + Quote(dir_)) != 0) Shell("umount -l " + Quote(dir_));
    mounted_ = false;
}

void ScratchFs::Fill() {
    // dd ends at the first full write; sync makes the count final.
    Shell("dd if=/dev/zero of=" + Quote(dir_ + "/fill") + " bs=1024; sync");
}

std::vector<std::string> ScratchFs::TempFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_, ec)) {
        std::string n = e.path().filename().string();
        if (n.rfind("tem", 0) == 0) names.push_back(n);
    }
    return names;
}

}  // namespace disktest
