// Receiving byte by byte and sending, directly or through the queue.
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "gensock/connection.h"
#include "gensock/gensock.h"

#define GENSOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace gensock {
namespace {

// Restarts poll when a signal interrupts it. It returns 0 on a timeout and a negative number on
// failure, with `*revents` cleared in both cases.
int PollFor(int fd, short events, int timeoutMs, short* revents) {
    pollfd p{fd, events, 0};
    int n;
    do {
        n = poll(&p, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    *revents = n > 0 ? p.revents : 0;
    return n;
}

// A server that has shut its side (or reset the connection) takes nothing more.
bool PeerHasClosed(int fd) {
    // The zero timeout makes this a probe that never waits. Data the server sent before closing
    // stays unread in the socket.
    short revents = 0;
    return PollFor(fd, POLLRDHUP, 0, &revents) > 0 && (revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

int SendAll(Connection* c, const char* data, size_t length) {
    if (length == 0) return GENSOCK_OK;
    if (PeerHasClosed(c->fd)) return GENSOCK_ERR_CLOSED;
    // One deadline covers the whole send, so a peer that takes a few bytes at a time cannot
    // stretch it.
    const int64_t deadline = NowMs() + BoundMs("GENSOCK_REPLY_TIMEOUT_MS", kReplyBoundMs);
    while (length > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE; without it SIGPIPE would end the
        // process by default.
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
        if (PollFor(c->fd, POLLOUT, MsLeft(deadline), &revents) == 0) return GENSOCK_ERR_SEND_TIMEOUT;
    }
    // Reached only after the last byte was accepted, so the time spent sending is not taken from
    // the wait for the reply.
    StartReplyClock(c);
    return GENSOCK_OK;
}

int SendQueued(Connection* c) {
    int rc = SendAll(c, c->out, c->outLen);
    // Emptied even when the send failed: part of the queue may already be out, and a second flush
    // would send it twice.
    c->outLen = 0;
    return rc;
}

}  // namespace
}  // namespace gensock

using namespace gensock;

GENSOCK_EXPORT int gensock_getchar(socktag st, int wait, char* ch) {
    if (st == nullptr || ch == nullptr) return GENSOCK_ERR_ARGUMENT;
    auto* c = static_cast<Connection*>(st);
    // The socket is read only when the buffer is used up. If 5 bytes arrive, this call returns the
    // first and the next four calls take theirs from memory.
    while (c->inPos == c->inLen) {
        short revents = 0;
        // `wait` of 0 waits for what is left of the reply deadline; any other value just looks and
        // returns at once.
        if (PollFor(c->fd, POLLIN, wait == 0 ? MsLeft(c->replyDeadlineMs) : 0, &revents) == 0)
            return wait == 0 ? GENSOCK_ERR_REPLY_TIMEOUT : GENSOCK_ERR_NOTHING_YET;
        ssize_t n = recv(c->fd, c->in, sizeof c->in, 0);
        if (n == 0) return GENSOCK_ERR_CLOSED;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return errno == ECONNRESET ? GENSOCK_ERR_CLOSED : GENSOCK_ERR_RECEIVE;
        }
        c->inPos = 0;
        c->inLen = static_cast<size_t>(n);
    }
    *ch = c->in[c->inPos++];
    return GENSOCK_OK;
}

GENSOCK_EXPORT int gensock_put_data(socktag st, const char* data, unsigned long length) {
    if (st == nullptr || (data == nullptr && length > 0)) return GENSOCK_ERR_ARGUMENT;
    auto* c = static_cast<Connection*>(st);
    // Queued bytes go first, to keep the order in which the caller wrote them. With `length` 0
    // this call is a plain flush.
    if (int rc = SendQueued(c); rc != GENSOCK_OK) return rc;
    return SendAll(c, data, length);
}

GENSOCK_EXPORT int gensock_put_data_buffered(socktag st, const char* data, unsigned long length) {
    if (st == nullptr || (data == nullptr && length > 0)) return GENSOCK_ERR_ARGUMENT;
    auto* c = static_cast<Connection*>(st);
    while (length > 0) {
        size_t room = sizeof c->out - c->outLen;
        size_t take = length < room ? length : room;
        std::memcpy(c->out + c->outLen, data, take);
        c->outLen += take;
        data += take;
        length -= take;
        // A full buffer is sent at once, so the next pass always finds room. With 10 bytes free
        // and 15 to add, 10 are copied, the buffer goes out and 5 stay queued for a later flush.
        if (c->outLen == sizeof c->out) {
            if (int rc = SendQueued(c); rc != GENSOCK_OK) return rc;
        }
    }
    return GENSOCK_OK;
}

GENSOCK_EXPORT int gensock_put_data_flush(socktag st) {
    if (st == nullptr) return GENSOCK_ERR_ARGUMENT;
    return SendQueued(static_cast<Connection*>(st));
}
