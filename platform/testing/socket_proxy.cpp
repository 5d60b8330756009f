// SPDX-License-Identifier: GPL-3.0-or-later
// A proxy between the clients of a Unix-socket server and the server, that
// can keep back the server's answer to a whole request: a print system that
// is slow to confirm a job, made to order.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plat/testing.h"

namespace plat {

struct SocketProxy {
    int listener = -1;
    std::string server;
    std::atomic<bool> stop{false};
    std::atomic<bool> hold{false};     // answers to sent documents are kept back
    std::atomic<bool> holding{false};  // an answer is being kept back
    std::thread worker;
};

namespace {

struct Link {
    int client, server;
    std::string toClient, toServer;  // read, not yet written
    bool clientDone, serverDone;     // that side has ended
    std::string tail;                // the last bytes the client sent
    bool bodyEnded;                  // ... ended a chunked request body
};

// The end of a chunked request body: the last, empty chunk.
constexpr char kLastChunk[] = "0\r\n\r\n";

int unix_socket(const std::string& path, bool listen) {
    sockaddr_un a{};
    if (path.size() >= sizeof a.sun_path) return -1;
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const auto* sa = reinterpret_cast<const sockaddr*>(&a);
    const bool ok = listen ? bind(fd, sa, sizeof a) == 0 && ::listen(fd, 16) == 0 : connect(fd, sa, sizeof a) == 0;
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

// Moves what `from` has into `pending`; false at its end.
bool take(int from, std::string* pending) {
    char buf[16384];
    ssize_t n = read(from, buf, sizeof buf);
    if (n <= 0) return false;
    pending->append(buf, static_cast<size_t>(n));
    return true;
}

void give(int to, std::string* pending) {
    if (pending->empty()) return;
    ssize_t n = write(to, pending->data(), pending->size());
    if (n > 0) pending->erase(0, static_cast<size_t>(n));
}

void serve(SocketProxy* p) {
    std::vector<Link> links;
    while (!p->stop) {
        std::vector<pollfd> fds{{p->listener, POLLIN, 0}};
        for (const Link& l : links) {
            fds.push_back({l.client, POLLIN, 0});
            fds.push_back({l.serverDone ? -1 : l.server, POLLIN, 0});
        }
        poll(fds.data(), fds.size(), 20);
        bool holding = false;
        const size_t polled = links.size();
        if (fds[0].revents & POLLIN) {
            int c = accept4(p->listener, nullptr, nullptr, SOCK_CLOEXEC);
            int s = c >= 0 ? unix_socket(p->server, false) : -1;
            if (s >= 0) links.push_back({c, s, {}, {}, false, false, {}, false});
            else if (c >= 0) close(c);
        }
        for (size_t i = 0; i < polled; ++i) {
            Link& l = links[i];
            const short gone = POLLIN | POLLHUP | POLLERR;
            const size_t before = l.toServer.size();
            if ((fds[1 + 2 * i].revents & gone) && !take(l.client, &l.toServer)) l.clientDone = true;
            if (l.toServer.size() > before) {
                l.tail += l.toServer.substr(before);
                if (l.tail.size() > 64) l.tail.erase(0, l.tail.size() - 64);
                // Set anew with every request: a later one on this link is no document.
                l.bodyEnded = l.tail.find(kLastChunk) != std::string::npos;
            }
            if ((fds[2 + 2 * i].revents & gone) && !take(l.server, &l.toClient)) l.serverDone = true;
            give(l.server, &l.toServer);
            const bool held = p->hold && l.bodyEnded;
            if (!held) give(l.client, &l.toClient);
            if (held && !l.toClient.empty()) holding = true;
        }
        p->holding = holding;
        // A link ends with its client, or with its server once nothing is left to hand on.
        for (size_t i = links.size(); i-- > 0;) {
            const Link& l = links[i];
            if (!l.clientDone && !(l.serverDone && l.toClient.empty())) continue;
            close(l.client);
            close(l.server);
            links.erase(links.begin() + static_cast<long>(i));
        }
    }
    for (const Link& l : links) {
        close(l.client);
        close(l.server);
    }
}

}  // namespace

SocketProxy* StartSocketProxy(const std::string& listenPath, const std::string& serverPath) {
    unlink(listenPath.c_str());
    auto* p = new SocketProxy;
    p->server = serverPath;
    p->listener = unix_socket(listenPath, true);
    if (p->listener < 0) {
        delete p;
        return nullptr;
    }
    p->worker = std::thread(serve, p);
    return p;
}

void HoldProxyAnswers(SocketProxy* p, bool hold) {
    p->hold = hold;
}

bool ProxyHoldsAnAnswer(SocketProxy* p) { return p->holding; }

void StopSocketProxy(SocketProxy* p) {
    if (p == nullptr) return;
    p->stop = true;
    p->worker.join();
    close(p->listener);
    delete p;
}

}  // namespace plat
