// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of one mail and the replies they need.
#include <cstdio>
#include <cstring>

#include "mail/smtp_client.h"

namespace {

// A run of these counts as one break between addresses, so a comma followed by a space does not
// produce an empty address.
bool separator(char c) { return c == ' ' || c == ',' || c == '\n' || c == '\t' || c == '\r'; }

// Formats a command line into `out`; its length, or -1 when it does not fit
// (the callers' texts are checked to fit beforehand).
int command(char (&out)[255], const char* format, const char* value) {
    int n = std::snprintf(out, sizeof out, format, value);
    // snprintf returns the length the whole text needs, so 255 or more means it was cut; 254
    // characters still fit beside the terminating null.
    return n > 0 && static_cast<size_t>(n) < sizeof out ? n : -1;
}

}  // namespace

int prepare_smtp_message(const char* MailAddress, char* destination, const SmtpSession& login) {
    smtp_server = login.server;
    if (open_smtp_socket(login.security) != 0) return -1;
    if (get_smtp_line() != 220) {
        smtp_error("SMTP server error");
        return -1;
    }
    char out_data[255];
    int n = 0;
    if (login.security == MailSecurity::None && login.user[0] == '\0') {
        n = command(out_data, "HELO %s\r\n", my_hostname);
        if (n > 0) put_smtp_line(SMTPSock, out_data, static_cast<unsigned long>(n));
        if (n < 0 || get_smtp_line() != 250) {
            smtp_error("SMTP server error");
            return -1;
        }
    } else if (secure_smtp_session(login) != 0) {
        return -1;
    }
    n = command(out_data, "MAIL From:<%s>\r\n", MailAddress);
    if (n > 0) put_smtp_line(SMTPSock, out_data, static_cast<unsigned long>(n));
    if (n < 0 || get_smtp_line() != 250) {
        smtp_error("The mail server doesn't like the sender name,\nhave you set your mail address correctly?");
        return -1;
    }
    char* p = destination;
    while (*p != '\0') {
        const char* address = p;
        while (*p != '\0' && !separator(*p)) ++p;
        while (*p != '\0' && separator(*p)) *p++ = '\0';
        n = command(out_data, "RCPT To: <%s>\r\n", address);
        if (n > 0) putline_internal(SMTPSock, out_data, static_cast<unsigned long>(n));
        if (n < 0 || get_smtp_line() != 250) {
            char message[1024];
            std::snprintf(message, sizeof message,
                          "The mail server doesn't like the name %s.\nHave you set the 'To: ' field correctly?", address);
            smtp_error(message);
            return -1;
        }
    }
    put_smtp_line(SMTPSock, "DATA\r\n", 6);
    if (get_smtp_line() != 354) {
        smtp_error("Mail server error accepting message data");
        return -1;
    }
    return 0;
}

int send_smtp_edit_data(const char* message) {
    // A transfer that failed has been reported; the server's reply is not awaited.
    if (transform_and_send_edit_data(SMTPSock, message) != 1 || get_smtp_line() != 250) {
        smtp_error("Message not accepted by server");
        return -1;
    }
    return 0;
}

// The reply to QUIT is not read.
int finish_smtp_message() { return put_smtp_line(SMTPSock, "QUIT\r\n", 6); }
