// SPDX-License-Identifier: GPL-3.0-or-later
// What the library keeps for one open connection, and the bounds of its waits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace gensock {

struct Connection {
    int fd = -1;
    int64_t replyDeadlineMs = 0;  // a reply must arrive before this (monotonic clock)
    size_t inPos = 0, inLen = 0;
    char in[512];
    size_t outLen = 0;
    char out[1024];
    std::string host;        // the server as connected to: what its certificate must name
    SSL_CTX* tlsContext = nullptr;  // both set once gensock_start_tls has succeeded
    SSL* tls = nullptr;
    std::string tlsReason;   // why the last TLS handshake failed
};

constexpr int kConnectBoundMs = 30000;
constexpr int kReplyBoundMs = 120000;
constexpr int kLingerBoundMs = 2000;

int64_t NowMs();
// The bound, or the shorter one an environment variable asks for.
int BoundMs(const char* envName, int fallbackMs);
// Milliseconds left until `deadlineMs`, 0 when it has passed.
int MsLeft(int64_t deadlineMs);
// The next reply is due within the reply bound from now.
void StartReplyClock(Connection* c);
// Waits for `events` on `fd` for at most `timeoutMs`; poll's result.
int PollFor(int fd, short events, int timeoutMs, short* revents);

// Receiving and sending on the connection, in the clear or through TLS.
// ReceiveSome fills c->in; GENSOCK_OK, GENSOCK_ERR_NOTHING_YET when
// nothing came before `deadlineMs` with `wait` false, the reply timeout
// with `wait` true, or the failure code.
int ReceiveSome(Connection* c, bool wait, int64_t deadlineMs);
// Sends all of `data` before `deadlineMs`; GENSOCK_OK or the failure code.
int SendSome(Connection* c, const char* data, size_t length, int64_t deadlineMs);
// Ends TLS on the connection, if it runs, and releases its state. With
// `lingering` (a session that ran) it first waits, at most kLingerBoundMs,
// for the server to end its side.
void EndTls(Connection* c, bool lingering);

}  // namespace gensock
