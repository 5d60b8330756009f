// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a connection, in the clear or through TLS: the one place
// that knows which, so that the entry points receive and send alike on both.
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>

#include "gensock/connection.h"
#include "gensock/gensock.h"

namespace gensock {

int PollFor(int fd, short events, int timeoutMs, short* revents) {
    pollfd p{fd, events, 0};
    int n;
    do {
        n = poll(&p, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    *revents = n > 0 ? p.revents : 0;
    return n;
}

namespace {

int NothingCame(bool wait) { return wait ? GENSOCK_ERR_REPLY_TIMEOUT : GENSOCK_ERR_NOTHING_YET; }

int ReceivePlain(Connection* c, bool wait, int64_t deadlineMs) {
    for (;;) {
        short revents = 0;
        if (PollFor(c->fd, POLLIN, wait ? MsLeft(deadlineMs) : 0, &revents) == 0) return NothingCame(wait);
        ssize_t n = recv(c->fd, c->in, sizeof c->in, 0);
        if (n > 0) {
            c->inPos = 0;
            c->inLen = static_cast<size_t>(n);
            return GENSOCK_OK;
        }
        if (n == 0) return GENSOCK_ERR_CLOSED;
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        return errno == ECONNRESET ? GENSOCK_ERR_CLOSED : GENSOCK_ERR_RECEIVE;
    }
}

// What a failed TLS call waits for: POLLIN, POLLOUT, or 0 when it failed for good.
short TlsWaitsFor(int err) {
    return err == SSL_ERROR_WANT_READ ? POLLIN : err == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
}

// A TLS failure that means the server went away rather than a broken stream.
bool PeerWentAway(int err) {
    if (err == SSL_ERROR_ZERO_RETURN) return true;
    if (err == SSL_ERROR_SYSCALL) return errno == 0 || errno == ECONNRESET || errno == EPIPE;
    return err == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_last_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
}

int ReceiveTls(Connection* c, bool wait, int64_t deadlineMs) {
    for (;;) {
        ERR_clear_error();
        int n = SSL_read(c->tls, c->in, static_cast<int>(sizeof c->in));
        if (n > 0) {
            c->inPos = 0;
            c->inLen = static_cast<size_t>(n);
            return GENSOCK_OK;
        }
        int err = SSL_get_error(c->tls, n);
        short events = TlsWaitsFor(err);
        if (events == 0) return PeerWentAway(err) ? GENSOCK_ERR_CLOSED : GENSOCK_ERR_RECEIVE;
        short revents = 0;
        if (PollFor(c->fd, events, wait ? MsLeft(deadlineMs) : 0, &revents) == 0) return NothingCame(wait);
    }
}

int SendPlain(Connection* c, const char* data, size_t length, int64_t deadlineMs) {
    while (length > 0) {
        ssize_t n = send(c->fd, data, length, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            length -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return GENSOCK_ERR_CLOSED;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return GENSOCK_ERR_SEND;
        short revents = 0;
        if (PollFor(c->fd, POLLOUT, MsLeft(deadlineMs), &revents) == 0) return GENSOCK_ERR_SEND_TIMEOUT;
    }
    return GENSOCK_OK;
}

int SendTls(Connection* c, const char* data, size_t length, int64_t deadlineMs) {
    while (length > 0) {
        ERR_clear_error();
        int n = SSL_write(c->tls, data, static_cast<int>(length < INT_MAX ? length : INT_MAX));
        if (n > 0) {
            data += n;
            length -= static_cast<size_t>(n);
            continue;
        }
        int err = SSL_get_error(c->tls, n);
        short events = TlsWaitsFor(err);
        if (events == 0) return PeerWentAway(err) ? GENSOCK_ERR_CLOSED : GENSOCK_ERR_SEND;
        short revents = 0;
        if (PollFor(c->fd, events, MsLeft(deadlineMs), &revents) == 0) return GENSOCK_ERR_SEND_TIMEOUT;
    }
    return GENSOCK_OK;
}

}  // namespace

int ReceiveSome(Connection* c, bool wait, int64_t deadlineMs) {
    return c->tls != nullptr ? ReceiveTls(c, wait, deadlineMs) : ReceivePlain(c, wait, deadlineMs);
}

int SendSome(Connection* c, const char* data, size_t length, int64_t deadlineMs) {
    return c->tls != nullptr ? SendTls(c, data, length, deadlineMs) : SendPlain(c, data, length, deadlineMs);
}

void EndTls(Connection* c, bool lingering) {
    if (c->tls != nullptr && lingering) {
        // A close right after the last command (QUIT) can make the server
        // drop that command when it learns of the end at once: let it answer
        // and announce its end (close_notify) first, for a short bound.
        const int64_t deadline = NowMs() + kLingerBoundMs;
        int rc = GENSOCK_OK;
        while (rc == GENSOCK_OK) rc = ReceiveTls(c, true, deadline);
    }
    if (c->tls != nullptr) {
        ERR_clear_error();
        SSL_shutdown(c->tls);  // one try, never waited for: the socket closes next
    }
    if (c->tls != nullptr) SSL_free(c->tls);
    if (c->tlsContext != nullptr) SSL_CTX_free(c->tlsContext);
    c->tls = nullptr;
    c->tlsContext = nullptr;
    ERR_clear_error();
}

}  // namespace gensock
