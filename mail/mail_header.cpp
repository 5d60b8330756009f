// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/mail_header.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Appends one line formatted into a 1,024-byte line buffer.
template <class... Args>
bool append(char* out, size_t size, size_t* used, const char* format, Args... args) {
    char line[1024];
    int n = std::snprintf(line, sizeof line, format, args...);
    // The sum must stay below size to leave a byte for the terminator: with size 2048 and used
    // 2040, n = 7 fits and n = 8 fails.
    if (n < 0 || static_cast<size_t>(n) >= sizeof line || *used + static_cast<size_t>(n) >= size) return false;
    std::memcpy(out + *used, line, static_cast<size_t>(n) + 1);
    *used += static_cast<size_t>(n);
    return true;
}

}  // namespace

int compose_mail_header(char* out, size_t size, const plat::LocalTime& when, const MailHeaderFields& f) {
    if (size == 0) return -1;
    out[0] = '\0';
    size_t used = 0;
    // The second remainder keeps a negative value inside the table: weekday -1 gives 6, "Sat", and
    // month 0 below gives 11, "Dec".
    const char* day = kDays[(when.weekday % 7 + 7) % 7];
    const char* month = kMonths[((when.month - 1) % 12 + 12) % 12];
    bool ok = append(out, size, &used, "Date: %s, %.2d %s %.2d %.2d:%.2d:%.2d %s\r\n", day, when.day, month, when.year,
                     when.hour, when.minute, when.second, when.zone.c_str()) &&
              append(out, size, &used, "From: %s\r\n", f.senderid) &&
              append(out, size, &used, "Sender: %s\r\n", f.loginname) &&
              (f.subject[0] == '\0' || append(out, size, &used, "Subject: %s\r\n", f.subject)) &&
              append(out, size, &used, "To: %s\r\n", f.destination) &&
              (f.cc_list[0] == '\0' || append(out, size, &used, "Cc: %s\r\n", f.cc_list)) &&
              append(out, size, &used, "X-Mailer: <Tarnwell version 2.0b - recompile> %s\r\n", "") &&
              append(out, size, &used, "\r\n");
    if (!ok) {
        out[0] = '\0';
        return -1;
    }
    return static_cast<int>(used);
}
