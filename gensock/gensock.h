// SPDX-License-Identifier: GPL-3.0-or-later
// libgensock.so: the socket library quobrix's mailer loads by name at each
// mail and frees after the connection is closed. Seven C entry points over
// POSIX TCP sockets, IPv4 and IPv6, host names and address literals. Every
// entry point returns 0 on success or one of the codes below.
//
// The server may be given as "host", "host:port", "[v6addr]" or
// "[v6addr]:port" (a bare IPv6 literal such as "::1" takes the service's
// port); a port in the server overrides the service. The service "smtp"
// is port 25, a number is that port, another name is looked up in the
// services database.
//
// Every wait is bounded: a connect takes at most 30 s for all of the
// host's addresses together; a reply must arrive whole within 120 s after
// the last data sent (or after the connect, for the greeting), and a send that
// cannot go on for 120 s fails. The environment variables
// GENSOCK_CONNECT_TIMEOUT_MS and GENSOCK_REPLY_TIMEOUT_MS can shorten these
// bounds (never lengthen them).
//
// Beside the seven, two entry points for TLS (OpenSSL 3): after
// gensock_start_tls has succeeded, gensock_getchar and the three sends
// carry their bytes through TLS, with the same codes and bounds.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef void* socktag;  // one open connection

enum {
    GENSOCK_OK = 0,
    GENSOCK_ERR_ARGUMENT = 4001,        // a null pointer or an empty host
    GENSOCK_ERR_NO_MEMORY = 4002,
    GENSOCK_ERR_BAD_ADDRESS = 4003,     // the server text is not a host name, literal or host:port
    GENSOCK_ERR_HOST_NOT_FOUND = 4004,  // the name resolves to no address
    GENSOCK_ERR_SOCKET = 4005,          // no socket could be made
    GENSOCK_ERR_REFUSED = 4006,         // nobody listens on that port
    GENSOCK_ERR_CONNECT_TIMEOUT = 4007,
    GENSOCK_ERR_CONNECT = 4008,         // another connect failure (unreachable network, ...)
    GENSOCK_ERR_NOTHING_YET = 4009,     // gensock_getchar without waiting: nothing has arrived
    GENSOCK_ERR_REPLY_TIMEOUT = 4010,   // the server sent nothing within the reply bound
    GENSOCK_ERR_RECEIVE = 4011,
    GENSOCK_ERR_SEND_TIMEOUT = 4012,
    GENSOCK_ERR_SEND = 4013,
    GENSOCK_ERR_SERVICE = 4014,         // unknown service name: retry with a port number ("25")
    GENSOCK_ERR_HOSTNAME = 4015,        // the local host name does not fit the buffer
    GENSOCK_ERR_CLOSED = 4016,          // the server has closed the connection
    GENSOCK_ERR_CLOSE = 4017,           // closing the socket failed (the connection is gone anyway)
    GENSOCK_ERR_TLS = 4018,             // the TLS handshake failed (gensock_tls_reason says why)
    GENSOCK_ERR_CERTIFICATE = 4019,     // the server's certificate did not verify (likewise)
};

// Connects to `hostname` (see above) on `service`; fills *pst on success.
int gensock_connect(const char* hostname, const char* service, socktag* pst);
// Stores the next received byte in *ch. With `wait` 0 it waits (bounded,
// the bound checked at every call, so that a server streaming without
// pause ends it too: GENSOCK_ERR_REPLY_TIMEOUT);
// otherwise it returns GENSOCK_ERR_NOTHING_YET when no byte has arrived.
int gensock_getchar(socktag st, int wait, char* ch);
// Sends `length` bytes (after what is queued by gensock_put_data_buffered).
int gensock_put_data(socktag st, const char* data, unsigned long length);
// Ends the connection and releases the handle; queued data is dropped.
int gensock_close(socktag st);
// This computer's host name, NUL-terminated, in `name` of `namelen` bytes.
int gensock_gethostname(char* name, int namelen);
// Queues bytes, sending whenever the queue is full.
int gensock_put_data_buffered(socktag st, const char* data, unsigned long length);
// Sends everything queued.
int gensock_put_data_flush(socktag st);

// Starts TLS on the connection, as the client: TLS 1.2 or later, the
// server's certificate verified against the system's trust store (which
// honours SSL_CERT_FILE and SSL_CERT_DIR) and checked to name the host
// given to gensock_connect (a name, also sent as SNI, or an address
// literal). The handshake has the reply bound (GENSOCK_ERR_REPLY_TIMEOUT).
// Bytes already received in the clear, or queued to be sent, refuse the
// start (GENSOCK_ERR_TLS): they could not be told from the server's. On
// any failure the connection is left without TLS and only gensock_close
// is of use.
int gensock_start_tls(socktag st);
// Why the last gensock_start_tls failed, NUL-terminated and cut to fit
// `text` of `textlen` bytes ("" when nothing failed).
int gensock_tls_reason(socktag st, char* text, int textlen);

// The entry points' types, for a caller that looks them up by name.
typedef int (*gensock_connect_fn)(const char*, const char*, socktag*);
typedef int (*gensock_getchar_fn)(socktag, int, char*);
typedef int (*gensock_put_data_fn)(socktag, const char*, unsigned long);
typedef int (*gensock_close_fn)(socktag);
typedef int (*gensock_gethostname_fn)(char*, int);
typedef int (*gensock_put_data_buffered_fn)(socktag, const char*, unsigned long);
typedef int (*gensock_put_data_flush_fn)(socktag);
typedef int (*gensock_start_tls_fn)(socktag);
typedef int (*gensock_tls_reason_fn)(socktag, char*, int);

#ifdef __cplusplus
}
#endif
