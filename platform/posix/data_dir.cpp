// SPDX-License-Identifier: GPL-3.0-or-later
// The private data directory and its files, over mkdir/open/fchmod.
#include "plat/data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "plat/error.h"

namespace plat {

namespace {

// Takes the error as a value, so that the close cannot overwrite it before it is stored; pass -1
// when no descriptor is open. The constant false lets callers return the call itself.
bool Fail(int fd, int err) {
    if (fd >= 0) close(fd);
    SetLastError(static_cast<uint32_t>(err));
    return false;
}

std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and HOME is tried instead; without an absolute HOME the
    // result is empty, which PrivateDataDir reports as ENOENT.
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::string();
    return std::string(home) + "/.local/share";
}

// Makes each missing directory on the way to `dir`, private.
void MakeParents(const std::string& dir) {
    // For "/home/u/.local/share/x" this tries "/home", "/home/u", "/home/u/.local" and
    // "/home/u/.local/share", leaving the last part to the caller. Results are ignored: most
    // parents exist already, and a real failure shows when the caller makes the directory itself.
    for (size_t cut = dir.find('/', 1); cut != std::string::npos; cut = dir.find('/', cut + 1))
        mkdir(dir.substr(0, cut).c_str(), 0700);
}

}  // namespace

std::string PrivateDataDir(const std::string& name) {
    std::string base = DataHome();
    if (base.empty()) {
        Fail(-1, ENOENT);
        return std::string();
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string dir = base + "/" + name;
    MakeParents(dir);
    // EEXIST says only that the name is taken, perhaps by a file or a symlink; the open below
    // finds out which.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno();
        return std::string();
    }
    // Checked and narrowed on the open directory itself, never through a symlink.
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // With O_DIRECTORY and O_NOFOLLOW together Linux answers ENOTDIR for a symlink, hence
        // ELOOP here; a plain file in that place is reported the same way.
        Fail(-1, errno == ENOTDIR ? ELOOP : errno);
        return std::string();
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        Fail(fd, EACCES);
        return std::string();
    }
    // The mask covers the set-id and sticky bits too, so 02700 is reset just as 0755 is.
    if ((st.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0) {
        Fail(fd, errno);
        return std::string();
    }
    close(fd);
    return dir;
}

bool MakePrivateFile(const std::string& path) {
    // Without O_EXCL or O_TRUNC an existing file is accepted and keeps its contents; the checks
    // below then apply to the opened file, not to the name.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(-1, errno);
    struct stat st;
    if (fstat(fd, &st) != 0) return Fail(fd, errno);
    if (!S_ISREG(st.st_mode)) return Fail(fd, EINVAL);
    if (st.st_uid != getuid()) return Fail(fd, EACCES);
    if ((st.st_mode & 07777) != 0600 && fchmod(fd, 0600) != 0) return Fail(fd, errno);
    close(fd);
    return true;
}

// An existing file at `to` is replaced in one step; a move to another file system fails, as rename
// does not copy.
bool RenameFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    SetLastErrorFromErrno();
    return false;
}

}  // namespace plat
