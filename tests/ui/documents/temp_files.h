// SPDX-License-Identifier: GPL-3.0-or-later
// Scratch files and directories for the document tests, under the test's
// private directory.
#pragma once
#include <filesystem>
#include <string>

namespace docfix {

// A fresh, empty directory named after `name` (a counter keeps repeated
// calls apart).
std::filesystem::path FreshDir(const std::string& name);
std::string ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);
// Points the settings at a fresh config directory; returns it.
std::filesystem::path FreshConfigHome();
// True when the permission bits do not stop this process (running as root):
// tests that rely on them are skipped then.
bool PermissionsAreIgnored();

// A directory that refuses new files for everyone. As root (who ignores
// the permission bits) it is made immutable (chattr +i), or where the file
// system cannot do that, a read-only bind mount over itself; otherwise its
// write bits are taken away. Undone when it goes.
class ReadOnlyDir {
public:
    explicit ReadOnlyDir(const std::filesystem::path& dir);
    ~ReadOnlyDir();
    bool ok() const { return ok_; }
    // True when the files already in it stay writable (only its entries are
    // locked); false for the bind mount, which locks them too.
    bool filesStayWritable() const { return !mounted_; }
private:
    std::filesystem::path dir_;
    bool immutable_ = false, mounted_ = false, ok_ = false;
};

// A tmpfs of `kib` KiB mounted at `dir` (root only: ok() false otherwise).
class SmallTmpfs {
public:
    SmallTmpfs(const std::filesystem::path& dir, int kib);
    ~SmallTmpfs();
    bool ok() const { return ok_; }
    // Fills it to the last byte.
    void Fill();
private:
    std::filesystem::path dir_;
    bool ok_ = false;
};

// While it lives, the calling thread reaches files as the unprivileged
// user 65534 (root only; ok() false otherwise), so that permission bits
// stop it as they stop a user.
class FilesAsNobody {
public:
    FilesAsNobody();
    ~FilesAsNobody();
    bool ok() const { return ok_; }
private:
    bool ok_ = false;
};

}  // namespace docfix
