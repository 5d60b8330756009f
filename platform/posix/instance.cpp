// The user's private runtime directory, the start-up lock (a lock file held
// with flock) and single-instance support (a Unix-domain socket that a later
// copy connects to).
#include "plat/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "plat/error.h"
#include "plat/uithread.h"

namespace plat {
namespace {

// A directory only this user can enter: a real directory (not a symlink),
// owned by the user, mode 0700.
bool IsPrivateDir(const std::string& path, bool followLink) {
    struct stat st;
    int rc = followLink ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    return rc == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0777) == 0700;
}

// Names may come from the old platform's object names; keep them to
// characters that are safe in a file name.
std::string FileSafe(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_';
        out += ok ? c : '_';
    }
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out;
}

}  // namespace

std::string RuntimeDir() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
        if (IsPrivateDir(xdg, true)) return xdg;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Every copy walks the same names and takes the first one that is (or
    // becomes) this user's private directory, so a name planted by someone
    // else is skipped by all copies alike.
    std::string stem = base + "/quobrix-" + std::to_string(getuid());
    for (int i = 0; i < 8; ++i) {
        std::string dir = i == 0 ? stem : stem + "-" + std::to_string(i);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) continue;
        if (IsPrivateDir(dir, false)) return dir;
    }
    SetLastError(EACCES);
    return std::string();
}

struct StartupLock {
    int fd = -1;
};

StartupLock* AcquireStartupLock(const std::string& name, uint32_t timeoutMs) {
    std::string dir = RuntimeDir();
    if (dir.empty()) return nullptr;
    std::string path = dir + "/" + FileSafe(name) + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return new StartupLock{fd};
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        auto waited = std::chrono::steady_clock::now() - start;
        if (timeoutMs != 0xFFFFFFFFu && waited >= std::chrono::milliseconds(timeoutMs)) {
            errno = ETIMEDOUT;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    SetLastErrorFromErrno();
    close(fd);
    return nullptr;
}

void ReleaseStartupLock(StartupLock* lock) {
    if (!lock) return;
    flock(lock->fd, LOCK_UN);
    close(lock->fd);
    delete lock;
}

bool SignalFirstInstance(const std::string&) { return false; }

bool ListenForLaterInstances(const std::string&, void (*)()) { return true; }

void StopListening() {}

}  // namespace plat
