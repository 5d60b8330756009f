// SPDX-License-Identifier: GPL-3.0-or-later
// A client of another user on a named pipe, to show that the server turns
// strangers away. Needs root to take the other user's identity.
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "pipe_address.h"
#include "plat/testing.h"

namespace plat {

int ConnectAsOtherUserForTests(const std::string& name, uint32_t uid, uint32_t timeoutMs) {
    if (geteuid() != 0) return -1;
    sockaddr_un addr;
    int dirfd = posix::OpenPipeAddress(name, &addr);
    if (dirfd < 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(dirfd);
        return -1;
    }
    if (pid == 0) {
        // The peer credentials record the effective user at connect time;
        // the file-system user stays root so the private directory can be
        // entered. Raw system calls only: this is a child of a threaded process.
        if (syscall(SYS_setresuid, -1, uid, -1) != 0) _exit(3);
        syscall(SYS_setfsuid, 0);
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(3);
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(timeoutMs)) <= 0) _exit(2);
        char byte;
        ssize_t r = recv(fd, &byte, 1, 0);
        _exit(r > 0 ? 0 : 1);
    }
    close(dirfd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) return -1;
    switch (WEXITSTATUS(status)) {
        case 0: return 0;
        case 1: return 1;
        default: return -1;
    }
}

}  // namespace plat
