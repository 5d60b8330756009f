// SPDX-License-Identifier: GPL-3.0-or-later
// Secrets from a private file or the environment, and wiping them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "plat/secrets.h"

namespace plat {

void WipeSecret(void* p, size_t n) {
    if (p != nullptr && n > 0) explicit_bzero(p, n);
}

namespace {

// Drops one line end ("\n" or "\r\n") at the end: a file written by an
// editor or `echo` ends in one that is no part of the secret.
void DropLineEnd(char* out, size_t* length) {
    if (*length > 0 && out[*length - 1] == '\n') out[--*length] = '\0';
    if (*length > 0 && out[*length - 1] == '\r') out[--*length] = '\0';
}

bool Refuse(int fd, char* out, size_t size, std::string* why, const std::string& reason) {
    if (fd >= 0) close(fd);
    WipeSecret(out, size);
    *why = reason;
    return false;
}

}  // namespace

bool ReadSecretFile(const std::string& path, char* out, size_t size, size_t* length, std::string* why) {
    *length = 0;
    if (size == 0) return false;
    out[0] = '\0';
    // O_NONBLOCK: a FIFO planted under the name must not hang the open.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Refuse(-1, out, size, why, errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0) return Refuse(fd, out, size, why, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Refuse(fd, out, size, why, "it is not a regular file");
    if (st.st_uid != geteuid()) return Refuse(fd, out, size, why, "it is not owned by you");
    if ((st.st_mode & 077) != 0)
        return Refuse(fd, out, size, why, "others may read it (its mode must be 0600 or stricter)");
    size_t used = 0;
    for (;;) {
        ssize_t n = read(fd, out + used, size - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refuse(fd, out, size, why, std::strerror(errno));
        if (n == 0) break;
        used += static_cast<size_t>(n);
        if (used == size) return Refuse(fd, out, size, why, "it is longer than a password may be");
    }
    close(fd);
    out[used] = '\0';
    if (std::memchr(out, '\0', used) != nullptr) return Refuse(-1, out, size, why, "it holds a NUL character");
    *length = used;
    DropLineEnd(out, length);
    if (*length == 0) return Refuse(-1, out, size, why, "it is empty");
    return true;
}

bool ReadSecretEnv(const char* name, char* out, size_t size, size_t* length, std::string* why) {
    *length = 0;
    if (size == 0) return false;
    out[0] = '\0';
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        *why = "it is not set";
        return false;
    }
    size_t n = std::strlen(value);
    if (n >= size) {
        *why = "it is longer than a password may be";
        return false;
    }
    std::memcpy(out, value, n + 1);
    *length = n;
    return true;
}

}  // namespace plat
