// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mailtest {

// Opens a loopback listener in the constructor and serves a single client from one thread, so the
// port is known as soon as the object exists. The thread waits in short polls and looks at the
// stop flag between them; the destructor sets the flag, joins the thread and only then closes the
// listener. If the setup fails, the port stays 0 and no thread starts.
StreamingServer::StreamingServer(std::string prefix, std::string payload)
    : prefix_(std::move(prefix)), payload_(std::move(payload)) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0) close(fd);
        return;
    }
    listenFd_ = fd;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Stream(); });
}

StreamingServer::~StreamingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) close(listenFd_);
}

void StreamingServer::Stream() {
    pollfd p{listenFd_, POLLIN, 0};
    while (!stop_ && poll(&p, 1, 50) == 0) {
    }
    if (stop_) return;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::string data = prefix_;
    while (!stop_) {
        if (data.empty() && payload_.empty()) {  // a server that says nothing at all
            poll(nullptr, 0, 20);
            continue;
        }
        pollfd w{fd, POLLOUT, 0};
        if (poll(&w, 1, 50) <= 0) continue;
        // Refilled only when empty, so the prefix goes out whole before the first payload, and a
        // partly sent payload is finished before the next copy.
        if (data.empty()) data = payload_;
        // Without MSG_NOSIGNAL a client that has gone would end the test program by SIGPIPE;
        // MSG_DONTWAIT keeps a full socket buffer from blocking the thread past a stop.
        ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;  // the client has gone
        if (n > 0) data.erase(0, static_cast<size_t>(n));
    }
    close(fd);
}

}  // namespace mailtest
