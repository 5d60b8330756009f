// SPDX-License-Identifier: GPL-3.0-or-later
// Small real file systems for the disk tests: an ext4 image on a loop
// device, mounted under the test's own directory, gone again afterwards.
#pragma once
#include <string>
#include <vector>

namespace disktest {

// Runs a shell command quietly; its exit status.
int Shell(const std::string& command);
std::string Quote(const std::string& s);

class ScratchFs {
public:
    // An ext4 file system of `kib` KiB (no blocks reserved for root), made
    // with the extra mkfs options and mounted with the mount options.
    explicit ScratchFs(const std::string& name, int kib = 4096, const std::string& mkfsOptions = "",
                       const std::string& mountOptions = "");
    ~ScratchFs();
    ScratchFs(const ScratchFs&) = delete;
    ScratchFs& operator=(const ScratchFs&) = delete;

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }  // the reason to skip
    const std::string& dir() const { return dir_; }

    void Unmount();
    // Fills the file system to its last block.
    void Fill();
    // Files in the mount point whose names begin with "tem".
    std::vector<std::string> TempFiles() const;

private:
    std::string dir_, image_, why_;
    bool mounted_ = false;
};

}  // namespace disktest

namespace disktest {
// Under CI (CI=true), which runs as root with loop devices: a scratch file
// system that cannot be had is a failure there, not a reason to skip.
bool InCi();
}  // namespace disktest

#define SKIP_UNLESS_MOUNTED(fs)                                   \
    if (!(fs).ok()) {                                             \
        if (disktest::InCi()) FAIL() << (fs).why() << " (in CI)"; \
        GTEST_SKIP() << (fs).why();                               \
    }
