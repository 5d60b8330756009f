// SPDX-License-Identifier: GPL-3.0-or-later
#include "plat/desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "plat/error.h"

extern char** environ;

namespace plat {

bool OpenInDesktop(const std::string& path) {
    // "--" would be taken for the file by xdg-open; a name that starts with
    // a dash is made a path instead.
    const std::string file = !path.empty() && path[0] == '-' ? "./" + path : path;
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        SetLastError(rc);
        return false;
    }
    // The opener may hand over to a browser that runs for hours: nobody
    // waits for it, and its end leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace plat
