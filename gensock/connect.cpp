// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing a connection, and the local host name.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "gensock/connection.h"
#include "gensock/gensock.h"
#include "gensock/server_address.h"

// Turns a server name into a connected TCP socket wrapped in a Connection, which the caller holds
// as a socktag until gensock_close frees it. gensock_connect parses and resolves the name, then
// passes the addresses to ConnectOne one after another until one connects. The Connection is
// allocated only after that, so earlier failures have no handle to release.
#define GENSOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace gensock {
namespace {

// One address, within the time left. 0 or the failure code; *fd filled on success.
int ConnectOne(const addrinfo* ai, int64_t deadlineMs, int* fd) {
    // Non-blocking, so that connect returns at once and the wait is bounded by poll; the socket
    // stays so for later transfers.
    int s = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (s < 0) return GENSOCK_ERR_SOCKET;
    int rc = connect(s, ai->ai_addr, ai->ai_addrlen);
    int err = rc == 0 ? 0 : errno;
    if (err == EINPROGRESS) {
        pollfd p{s, POLLOUT, 0};
        int n;
        do {
            // The time left is worked out anew after a signal, so interruptions do not stretch the
            // deadline.
            n = poll(&p, 1, MsLeft(deadlineMs));
        } while (n < 0 && errno == EINTR);
        if (n == 0) {
            close(s);
            return GENSOCK_ERR_CONNECT_TIMEOUT;
        }
        socklen_t len = sizeof err;
        // Writable only means that the attempt has ended; SO_ERROR tells how, with 0 for
        // connected.
        if (n < 0 || getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    }
    if (err != 0) {
        close(s);
        return err == ECONNREFUSED ? GENSOCK_ERR_REFUSED : err == ETIMEDOUT ? GENSOCK_ERR_CONNECT_TIMEOUT : GENSOCK_ERR_CONNECT;
    }
    *fd = s;
    return GENSOCK_OK;
}

}  // namespace
}  // namespace gensock

using namespace gensock;

GENSOCK_EXPORT int gensock_connect(const char* hostname, const char* service, socktag* pst) {
    if (hostname == nullptr || pst == nullptr || *hostname == '\0') return GENSOCK_ERR_ARGUMENT;
    ServerAddress where;
    if (int rc = ParseServer(hostname, service, &where); rc != GENSOCK_OK) return rc;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = where.literal ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    char port[8];
    std::snprintf(port, sizeof port, "%u", where.port);
    if (getaddrinfo(where.host.c_str(), port, &hints, &found) != 0 || found == nullptr)
        return GENSOCK_ERR_HOST_NOT_FOUND;
    // Taken after the lookup, so resolving does not count against the bound. All addresses share
    // it: one that hangs can use up the time of those after it.
    const int64_t deadline = NowMs() + BoundMs("GENSOCK_CONNECT_TIMEOUT_MS", kConnectBoundMs);
    int fd = -1;
    int rc = GENSOCK_ERR_CONNECT;
    // Every address in the resolver's order; a refusal is the most telling failure.
    for (const addrinfo* ai = found; ai != nullptr && fd < 0 && MsLeft(deadline) > 0; ai = ai->ai_next) {
        int one = ConnectOne(ai, deadline, &fd);
        // A refusal sticks, otherwise the latest failure wins: refused then timed out reports
        // refused, and so does the reverse order.
        if (one != GENSOCK_OK && rc != GENSOCK_ERR_REFUSED) rc = one;
    }
    freeaddrinfo(found);
    if (fd < 0) return rc;
    auto* c = new (std::nothrow) Connection;
    if (c == nullptr) {
        // No Connection owns the socket yet, so it has to be closed here.
        close(fd);
        return GENSOCK_ERR_NO_MEMORY;
    }
    c->fd = fd;
    c->host = where.host;
    StartReplyClock(c);
    *pst = c;
    return GENSOCK_OK;
}

GENSOCK_EXPORT int gensock_close(socktag st) {
    if (st == nullptr) return GENSOCK_ERR_ARGUMENT;
    auto* c = static_cast<Connection*>(st);
    // Must come before close, since ending TLS still reads and writes on the socket. With TLS
    // running this can take up to kLingerBoundMs.
    EndTls(c, true);
    // On Linux the descriptor is already released when close reports EINTR, so it counts as closed
    // and is not retried.
    int rc = close(c->fd) == 0 || errno == EINTR ? GENSOCK_OK : GENSOCK_ERR_CLOSE;
    // Freed even when close failed: the handle is invalid after either result.
    delete c;
    return rc;
}

GENSOCK_EXPORT int gensock_gethostname(char* name, int namelen) {
    if (name == nullptr || namelen <= 1) return GENSOCK_ERR_ARGUMENT;
    if (gethostname(name, static_cast<size_t>(namelen)) != 0) {
        name[0] = '\0';
        return GENSOCK_ERR_HOSTNAME;
    }
    // A name that filled the buffer may have been cut without its terminator.
    if (std::memchr(name, '\0', static_cast<size_t>(namelen) - 1) == nullptr) {
        // The search leaves out the last byte, so a name that fits exactly is refused too: with
        // namelen 8, six characters pass and seven do not.
        name[0] = '\0';
        return GENSOCK_ERR_HOSTNAME;
    }
    return GENSOCK_OK;
}
