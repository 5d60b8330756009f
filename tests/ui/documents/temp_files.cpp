// SPDX-License-Identifier: GPL-3.0-or-later
#include "temp_files.h"

#include <sys/fsuid.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace docfix {
namespace fs = std::filesystem;

// Makes scratch directories and files for tests, and scope guards that lock a directory, cap its
// space or lower the thread's file rights. FreshDir names the directories; its counter is shared
// by all names and starts again at 1 in each process, so a leftover of the same name is removed
// first. The guards built on mounts or attributes run shell commands through Quiet, and each
// destructor puts back what its constructor changed.
fs::path FreshDir(const std::string& name) {
    static int counter = 0;
    const char* base = std::getenv("QBX_TEST_DIR");
    fs::path p = fs::path(base ? base : fs::temp_directory_path().string()) / (name + "-" + std::to_string(++counter));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path FreshConfigHome() {
    fs::path p = FreshDir("config");
    setenv("XDG_CONFIG_HOME", p.c_str(), 1);
    return p;
}

bool PermissionsAreIgnored() {
    fs::path d = FreshDir("perm-probe");
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    bool ignored = static_cast<bool>(std::ofstream(d / "probe"));
    // The write bit comes back so that a later run can delete the directory with its probe file.
    fs::permissions(d, fs::perms::owner_all, fs::perm_options::replace);
    return ignored;
}

namespace {
bool Root() { return geteuid() == 0; }
// The braces make the redirection cover a whole "a && b" chain, not just its last command.
int Quiet(const std::string& command) { return std::system(("{ " + command + "; } >/dev/null 2>&1").c_str()); }
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }
}  // namespace

ReadOnlyDir::ReadOnlyDir(const fs::path& dir) : dir_(dir) {
    if (Root()) {
        immutable_ = Quiet("chattr +i " + Quote(dir)) == 0;
        if (!immutable_)
            mounted_ = Quiet("mount --bind " + Quote(dir) + " " + Quote(dir) + " && mount -o remount,ro,bind " + Quote(dir)) == 0;
        ok_ = immutable_ || mounted_;
    } else {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        ok_ = true;
    }
}

ReadOnlyDir::~ReadOnlyDir() {
    if (immutable_) Quiet("chattr -i " + Quote(dir_));
    else if (mounted_) Quiet("umount " + Quote(dir_) + " || umount -l " + Quote(dir_));
    else if (!Root()) fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
}

SmallTmpfs::SmallTmpfs(const fs::path& dir, int kib) : dir_(dir) {
    ok_ = Root() && Quiet("mount -t tmpfs -o size=" + std::to_string(kib) + "k tmpfs " + Quote(dir)) == 0;
}

SmallTmpfs::~SmallTmpfs() {
    // The lazy unmount is the fallback for a mount that is still busy, for example through an open
    // file.
    if (ok_) Quiet("umount " + Quote(dir_) + " || umount -l " + Quote(dir_));
}

// Without a count, dd writes until the space runs out, so its failing status is expected and
// dropped.
void SmallTmpfs::Fill() { Quiet("dd if=/dev/zero of=" + Quote(dir_ / "fill") + " bs=1024"); }

FilesAsNobody::FilesAsNobody() {
    if (!Root()) return;
    setfsuid(65534);
    // setfsuid returns the previous id and reports no error, so the second call reads back the
    // first: 65534 here means the switch took effect.
    ok_ = setfsuid(65534) == 65534;
}

FilesAsNobody::~FilesAsNobody() {
    // setfsuid leaves the effective user id alone, so Root() still holds here.
    if (Root()) setfsuid(0);
}

}  // namespace docfix
