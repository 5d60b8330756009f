// SPDX-License-Identifier: GPL-3.0-or-later
#include "gensock/server_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <strings.h>

#include <cstring>

#include "gensock/gensock.h"

namespace gensock {
namespace {

// 1 to 65535 in decimal digits only.
bool ParsePort(const std::string& text, unsigned* port) {
    // Five digits at most keep v at 99999 or less, so the sum cannot overflow before the range
    // test. Leading zeros pass: "00025" gives 25.
    if (text.empty() || text.size() > 5) return false;
    unsigned v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v == 0 || v > 65535) return false;
    *port = v;
    return true;
}

// Letters, digits and the punctuation of names and literals; nothing that
// could make the resolver read something else (blanks, line ends, slashes).
bool PlausibleHost(const std::string& host, bool literal) {
    if (host.empty() || host.size() > 253 || host[0] == '-' || host[0] == '.') return false;
    for (char c : host) {
        // A colon or percent sign passes only in a literal, the percent sign for an IPv6 zone as
        // in "fe80::1%eth0".
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_' || (literal && (c == ':' || c == '%'));
        if (!ok) return false;
    }
    return true;
}

// Tries a number first, then "smtp", which thus needs no services database, and only then the
// database.
int ServicePort(const char* service, unsigned* port) {
    if (service == nullptr || *service == '\0') return GENSOCK_ERR_SERVICE;
    if (ParsePort(service, port)) return GENSOCK_OK;
    if (strcasecmp(service, "smtp") == 0) {
        *port = 25;
        return GENSOCK_OK;
    }
    servent entry{};
    servent* found = nullptr;
    char buf[1024];
    // A name without an entry can return 0 and leave found null, so both are tested. s_port comes
    // in network byte order, hence ntohs.
    if (getservbyname_r(service, "tcp", &entry, buf, sizeof buf, &found) != 0 || found == nullptr)
        return GENSOCK_ERR_SERVICE;
    *port = ntohs(static_cast<uint16_t>(found->s_port));
    return GENSOCK_OK;
}

}  // namespace

int ParseServer(const char* server, const char* service, ServerAddress* out) {
    // server must not be null, since the string is built from it unchecked.
    std::string text = server;
    std::string portText;
    bool literal = false;
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find(']');
        if (close == std::string::npos) return GENSOCK_ERR_BAD_ADDRESS;
        // "[::1]:2525" leaves ":2525" here, so portText becomes "2525" and text "::1".
        std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return GENSOCK_ERR_BAD_ADDRESS;
            portText = rest.substr(1);
            if (portText.empty()) return GENSOCK_ERR_BAD_ADDRESS;
        }
        text = text.substr(1, close - 1);
        literal = true;
    } else if (size_t colon = text.find(':'); colon != std::string::npos) {
        if (text.find(':', colon + 1) != std::string::npos) {
            literal = true;  // two colons or more: a bare IPv6 literal
        } else {
            portText = text.substr(colon + 1);
            text.resize(colon);
            // "host:" is refused here, because an empty portText would later mean that no port was
            // given.
            if (portText.empty()) return GENSOCK_ERR_BAD_ADDRESS;
        }
    }
    // Checked after the split, so brackets and port are gone; "[]" fails here as an empty host.
    if (!PlausibleHost(text, literal)) return GENSOCK_ERR_BAD_ADDRESS;
    out->host = text;
    out->literal = literal;
    // A bad port in the text counts as a bad address, and service is then not even looked at. The
    // host is already stored in out by now, even when the port fails.
    if (!portText.empty()) return ParsePort(portText, &out->port) ? GENSOCK_OK : GENSOCK_ERR_BAD_ADDRESS;
    return ServicePort(service, &out->port);
}

}  // namespace gensock
