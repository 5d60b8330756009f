// SPDX-License-Identifier: GPL-3.0-or-later
// The server text of a mail setting: a host and the port to reach it on.
#pragma once
#include <string>

namespace gensock {

struct ServerAddress {
    std::string host;  // a host name or an address literal, without brackets
    unsigned port = 0;
    bool literal = false;  // given in brackets or as a bare IPv6 address: never looked up by name
};

// Splits "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6 literal;
// the port in the text wins over `service` ("smtp", a number or a service
// name). 0 or GENSOCK_ERR_BAD_ADDRESS, GENSOCK_ERR_SERVICE.
int ParseServer(const char* server, const char* service, ServerAddress* out);

}  // namespace gensock
