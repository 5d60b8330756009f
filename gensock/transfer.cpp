// SPDX-License-Identifier: GPL-3.0-or-later
// Receiving byte by byte and sending, directly or through the queue.
#include <poll.h>

#include <cstring>

#include "gensock/connection.h"
#include "gensock/gensock.h"

#define GENSOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace gensock {
namespace {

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
    const int64_t deadline = NowMs() + BoundMs("GENSOCK_REPLY_TIMEOUT_MS", kReplyBoundMs);
    if (int rc = SendSome(c, data, length, deadline); rc != GENSOCK_OK) return rc;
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
    // The bound holds for the whole reply, however fast the server streams:
    // it is checked on every read, not only when the buffer runs dry.
    if (wait == 0 && MsLeft(c->replyDeadlineMs) == 0) return GENSOCK_ERR_REPLY_TIMEOUT;
    while (c->inPos == c->inLen) {
        if (int rc = ReceiveSome(c, wait == 0, c->replyDeadlineMs); rc != GENSOCK_OK) return rc;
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
