// SPDX-License-Identifier: GPL-3.0-or-later
// TLS over a connected socket: OpenSSL 3, TLS 1.2 or later, the system's
// trust store, the server's name or address checked against its
// certificate, and a handshake with the same bound as a reply.
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "gensock/connection.h"
#include "gensock/gensock.h"

#define GENSOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace gensock {
namespace {

// A socket BIO of our own: OpenSSL's writes with write(), and a server that
// has gone would raise SIGPIPE in the whole program; this one sends with
// MSG_NOSIGNAL.
int BioWrite(BIO* b, const char* data, int length) {
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(b)));
    BIO_clear_retry_flags(b);
    ssize_t n = send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(b);
    return static_cast<int>(n);
}

int BioRead(BIO* b, char* data, int length) {
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(b)));
    BIO_clear_retry_flags(b);
    ssize_t n = recv(fd, data, static_cast<size_t>(length), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(b);
    if (n == 0) errno = 0;  // an orderly end, not an error of the system
    return static_cast<int>(n);
}

long BioCtrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

int BioCreate(BIO* b) {
    BIO_set_init(b, 1);
    return 1;
}

BIO* NewSocketBio(int fd) {
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "gensock socket");
        if (m != nullptr) {
            BIO_meth_set_write(m, BioWrite);
            BIO_meth_set_read(m, BioRead);
            BIO_meth_set_ctrl(m, BioCtrl);
            BIO_meth_set_create(m, BioCreate);
        }
        return m;
    }();
    if (method == nullptr) return nullptr;
    BIO* b = BIO_new(method);
    if (b != nullptr) BIO_set_data(b, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
    return b;
}

bool IsAddressLiteral(const std::string& host) {
    unsigned char bytes[16];
    return inet_pton(AF_INET, host.c_str(), bytes) == 1 || inet_pton(AF_INET6, host.c_str(), bytes) == 1;
}

// The certificate must name the host we connected to; a name also goes out
// as SNI (an address literal must not).
bool NameTheServer(SSL* ssl, const std::string& host) {
    if (IsAddressLiteral(host)) return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
    SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
}

int Fail(Connection* c, int rc, const char* reason) {
    c->tlsReason = reason;
    EndTls(c, false);
    return rc;
}

// Why a handshake failed: the certificate's verdict, else OpenSSL's reason.
int HandshakeFailure(Connection* c, int err) {
    long verdict = SSL_get_verify_result(c->tls);
    if (verdict != X509_V_OK) return Fail(c, GENSOCK_ERR_CERTIFICATE, X509_verify_cert_error_string(verdict));
    unsigned long e = ERR_peek_last_error();
    const char* reason = e != 0 ? ERR_reason_error_string(e) : nullptr;
    if (reason == nullptr)
        reason = err == SSL_ERROR_SYSCALL || err == SSL_ERROR_ZERO_RETURN ? "the server ended the connection during the handshake"
                                                                           : "the handshake failed";
    return Fail(c, GENSOCK_ERR_TLS, reason);
}

}  // namespace
}  // namespace gensock

using namespace gensock;

GENSOCK_EXPORT int gensock_start_tls(socktag st) {
    if (st == nullptr) return GENSOCK_ERR_ARGUMENT;
    auto* c = static_cast<Connection*>(st);
    if (c->tls != nullptr || c->outLen != 0) return GENSOCK_ERR_ARGUMENT;
    // Bytes that came in the clear before the handshake would later pass for
    // the server's replies inside TLS: refuse them.
    if (c->inPos != c->inLen) return Fail(c, GENSOCK_ERR_TLS, "the server sent data ahead of the TLS handshake");
    c->tlsReason.clear();
    ERR_clear_error();
    c->tlsContext = SSL_CTX_new(TLS_client_method());
    if (c->tlsContext == nullptr) return Fail(c, GENSOCK_ERR_TLS, "TLS could not be set up");
    SSL_CTX_set_min_proto_version(c->tlsContext, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(c->tlsContext);  // honours SSL_CERT_FILE and SSL_CERT_DIR
    SSL_CTX_set_verify(c->tlsContext, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_mode(c->tlsContext, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    c->tls = SSL_new(c->tlsContext);
    BIO* bio = c->tls != nullptr ? NewSocketBio(c->fd) : nullptr;
    if (bio == nullptr) return Fail(c, GENSOCK_ERR_TLS, "TLS could not be set up");
    SSL_set_bio(c->tls, bio, bio);
    if (!NameTheServer(c->tls, c->host)) return Fail(c, GENSOCK_ERR_TLS, "the server's name cannot be checked");
    const int64_t deadline = NowMs() + BoundMs("GENSOCK_REPLY_TIMEOUT_MS", kReplyBoundMs);
    for (;;) {
        ERR_clear_error();
        int n = SSL_connect(c->tls);
        if (n == 1) break;
        int err = SSL_get_error(c->tls, n);
        short events = err == SSL_ERROR_WANT_READ ? POLLIN : err == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
        if (events == 0) return HandshakeFailure(c, err);
        short revents = 0;
        if (PollFor(c->fd, events, MsLeft(deadline), &revents) == 0)
            return Fail(c, GENSOCK_ERR_REPLY_TIMEOUT, "the server did not finish the TLS handshake in time");
    }
    StartReplyClock(c);
    return GENSOCK_OK;
}

GENSOCK_EXPORT int gensock_tls_reason(socktag st, char* text, int textlen) {
    if (st == nullptr || text == nullptr || textlen <= 0) return GENSOCK_ERR_ARGUMENT;
    const std::string& reason = static_cast<Connection*>(st)->tlsReason;
    size_t n = reason.size() < static_cast<size_t>(textlen) - 1 ? reason.size() : static_cast<size_t>(textlen) - 1;
    std::memcpy(text, reason.data(), n);
    text[n] = '\0';
    return GENSOCK_OK;
}
