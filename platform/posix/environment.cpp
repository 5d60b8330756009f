// SPDX-License-Identifier: GPL-3.0-or-later
// The process environment over getenv/setenv.
#include "plat/environment.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "plat/error.h"

namespace plat {

std::string GetEnv(const std::string& name) {
    // Unset and empty look the same to the caller. The text is copied because a later change of
    // the variable may invalidate the pointer.
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
}

bool SetEnv(const std::string& name, const std::string& value) {
    if (setenv(name.c_str(), value.c_str(), 1) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

bool UnsetEnv(const std::string& name) {
    if (unsetenv(name.c_str()) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

std::string HostName() {
    // The buffer starts zeroed and its last byte is withheld from gethostname, so even a truncated
    // name stays terminated.
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) != 0) return std::string();
    return host;
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

int StandardErrorColumns() {
    struct winsize size {};
    // Fails when standard error is no terminal; 0 then means that the width is unknown.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

}  // namespace plat
