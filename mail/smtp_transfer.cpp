// SPDX-License-Identifier: GPL-3.0-or-later
// The message as it travels after DATA: every byte singly through the
// library's queue, a dot at the start of a line doubled, a second CR in a
// row dropped, a CR CR LF inside the header (a soft line break) left out,
// a line longer than SMTP allows (998 bytes) broken, and the end mark.
#include <cstring>

#include "mail/smtp_client.h"

namespace {

constexpr size_t kSmtpLineMax = 998;  // bytes of a line without its CR LF (RFC 5322)

}  // namespace

int transform_and_send_edit_data(socktag sock, const char* editptr) {
    int failure = 0;
    const char* failed_in = "gensock_put_data_buffered";
    auto send = [&](const char* bytes, unsigned long n) {
        if (failure == 0) failure = pgensock_put_data_buffered(sock, bytes, n);
    };
    const char* header_end = std::strstr(editptr, "\r\n\r\n");
    char previous = ' ';  // neither CR nor LF
    size_t column = 0;    // bytes of the line on the wire so far
    // A server refuses a line over 998 bytes: the text goes on on a new line.
    auto fit_on_line = [&](size_t bytes) {
        if (column + bytes <= kSmtpLineMax) return;
        send("\r\n", 2);
        column = 0;
        previous = '\n';
    };
    const char* p = editptr;
    while (*p != '\0' && failure == 0) {
        const char c = *p;
        if (c == '.') {
            fit_on_line(previous == '\n' ? 2 : 1);
            if (previous == '\n') send(".", 1), ++column;
            send(".", 1);
            ++column;
        } else if (c == '\n') {
            send(&c, 1);
            column = 0;
        } else if (c == '\r') {
            if (header_end != nullptr && p < header_end && p[1] == '\r' && p[2] == '\n') {
                p += 3;
                previous = '\n';
                continue;
            }
            if (previous != '\r') send("\r", 1);
        } else {
            fit_on_line(1);
            send(&c, 1);
            ++column;
        }
        previous = c;
        ++p;
    }
    const size_t length = std::strlen(editptr);
    if (length == 0 || editptr[length - 1] != '\n') send("\r\n.\r\n", 5);
    else send(".\r\n", 3);
    if (failure == 0) {
        failure = pgensock_put_data_flush(sock);
        failed_in = "gensock_put_data_flush";
    }
    if (failure != 0) {
        gensock_error(failed_in, failure);
        return failure;
    }
    return 1;
}
