// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/smtp_reply.h"

int read_smtp_reply(char (&line)[kSmtpReplySize], const SmtpReplyReader& reader, int* failure) {
    for (;;) {
        size_t n = 0;
        char ch = '\0';
        do {
            int rc = reader.next(reader.source, &ch);
            if (rc != 0) {
                line[n] = '\0';
                *failure = rc;
                return -1;
            }
            if (n < sizeof line - 1) line[n++] = ch;  // an overlong line loses its tail
        } while (ch != '\n');
        line[n] = '\0';
        if (reader.seen != nullptr) reader.seen(reader.context, line);
        if (n >= 4 && line[3] == '-') continue;  // a continuation line: the reply goes on
        int code = 0;
        for (size_t i = 0; i < n && line[i] >= '0' && line[i] <= '9' && code < 100000; ++i)
            code = code * 10 + (line[i] - '0');
        return code;
    }
}
