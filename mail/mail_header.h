// SPDX-License-Identifier: GPL-3.0-or-later
// The header the mailer writes before the message text.
#pragma once
#include <cstddef>

#include "plat/localtime.h"

struct MailHeaderFields {
    const char* senderid;     // From:
    const char* loginname;    // Sender:
    const char* subject;      // Subject:, left out when empty
    const char* destination;  // To:
    const char* cc_list;      // Cc:, left out when empty
};

// Date, From, Sender, Subject, To, Cc and X-Mailer lines, each ending in CR
// LF, then the empty line, into `out` (NUL-terminated). Returns the length,
// or -1 when it does not fit in `size` bytes (out then holds nothing).
int compose_mail_header(char* out, size_t size, const plat::LocalTime& when, const MailHeaderFields& f);
