// SPDX-License-Identifier: GPL-3.0-or-later
// The mailer's hold on libgensock.so: loading it, the connection, reading
// replies and sending command lines, and the two error reporters.
#include "mail/smtp_client.h"

#include <cstdio>
#include <cstring>

#include "plat/msgbox.h"

plat::Library* gensock_lib = nullptr;
gensock_connect_fn pgensock_connect = nullptr;
gensock_getchar_fn pgensock_getchar = nullptr;
gensock_put_data_fn pgensock_put_data = nullptr;
gensock_close_fn pgensock_close = nullptr;
gensock_gethostname_fn pgensock_gethostname = nullptr;
gensock_put_data_buffered_fn pgensock_put_data_buffered = nullptr;
gensock_put_data_flush_fn pgensock_put_data_flush = nullptr;
gensock_start_tls_fn pgensock_start_tls = nullptr;
gensock_tls_reason_fn pgensock_tls_reason = nullptr;
socktag SMTPSock = nullptr;
char my_hostname[1024] = "";
char tempt[100] = "";
const char* smtp_server = "";
plat::Window* mail_owner = nullptr;
bool mail_failure_reported = false;
const char* const kLoginNeedsTls =
    "A user name and password are sent only over a secure connection: set the security to STARTTLS or TLS. The mail "
    "was not sent";

namespace {

// The longest host name "HELO %s\r\n" takes in a 255-byte command line.
constexpr size_t kHeloNameMax = 255 - 1 - 7;

template <class Fn>
bool find_entry(const char* name, Fn* slot) {
    *slot = reinterpret_cast<Fn>(plat::GetProcAddress(gensock_lib, name));
    return *slot != nullptr;
}

// A CR or LF inside the host name would end the HELO line early and make the rest a command of its
// own.
bool line_safe(const char* text) { return std::strpbrk(text, "\r\n") == nullptr; }

}  // namespace

void begin_mail_session(plat::Window* owner) {
    mail_owner = owner;
    mail_failure_reported = false;
    SMTPSock = nullptr;
    my_hostname[0] = '\0';
    smtp_server = "";
}

// Shows its box even if a failure was already reported; gensock_error and smtp_error test the flag
// before they call it.
void mail_box(const char* text, const char* caption, bool stop) {
    mail_failure_reported = true;
    plat::MessageBox(mail_owner, text, caption, stop ? plat::Icon::Stop : plat::Icon::Exclamation);
}

int load_gensock() {
    gensock_lib = plat::LoadLibrary("gensock.dll");
    if (gensock_lib == nullptr) {
        mail_box("Could not load Gensock.dll", "Library Exception", false);
        return -1;
    }
    // The chain stops at the first missing entry, leaving some pointers set; unload_gensock then
    // clears them all.
    bool all = find_entry("gensock_connect", &pgensock_connect) && find_entry("gensock_getchar", &pgensock_getchar) &&
               find_entry("gensock_put_data", &pgensock_put_data) && find_entry("gensock_close", &pgensock_close) &&
               find_entry("gensock_gethostname", &pgensock_gethostname) &&
               find_entry("gensock_put_data_buffered", &pgensock_put_data_buffered) &&
               find_entry("gensock_put_data_flush", &pgensock_put_data_flush);
    if (!all) {
        mail_box("Address Error", "Library Exception", false);
        unload_gensock();
        return -1;
    }
    return 0;
}

void unload_gensock() {
    if (gensock_lib != nullptr) plat::FreeLibrary(gensock_lib);
    gensock_lib = nullptr;
    pgensock_connect = nullptr;
    pgensock_getchar = nullptr;
    pgensock_put_data = nullptr;
    pgensock_close = nullptr;
    pgensock_gethostname = nullptr;
    pgensock_put_data_buffered = nullptr;
    pgensock_put_data_flush = nullptr;
    pgensock_start_tls = nullptr;
    pgensock_tls_reason = nullptr;
}

int open_smtp_socket(MailSecurity security) {
    if (load_gensock() != 0) return -1;
    // The TLS entry points only for a mail that needs them.
    if (security != MailSecurity::None &&
        !(find_entry("gensock_start_tls", &pgensock_start_tls) && find_entry("gensock_tls_reason", &pgensock_tls_reason))) {
        mail_box("Address Error", "Library Exception", false);
        unload_gensock();
        return -1;
    }
    int rc = pgensock_connect(smtp_server, mail_security_service(security), &SMTPSock);
    if (rc == GENSOCK_ERR_SERVICE && security == MailSecurity::None) rc = pgensock_connect(smtp_server, "25", &SMTPSock);
    if (rc != 0) {
        SMTPSock = nullptr;
        gensock_error("gensock_connect", rc);
        unload_gensock();
        return -1;
    }
    rc = pgensock_gethostname(my_hostname, sizeof my_hostname);
    if (rc != 0) {
        gensock_error("gensock_gethostname", rc);
        close_smtp_socket();
        return -1;
    }
    if (std::strlen(my_hostname) > kHeloNameMax || !line_safe(my_hostname)) {
        mail_box("This computer's host name does not fit in the HELO command: the mail was not sent",
                 "Mail Exception", true);
        close_smtp_socket();
        return -1;
    }
    return security == MailSecurity::Tls ? start_smtp_tls() : 0;
}

int start_smtp_tls() {
    int rc = pgensock_start_tls(SMTPSock);
    if (rc == GENSOCK_ERR_CERTIFICATE || rc == GENSOCK_ERR_TLS) {
        char reason[256] = "";
        pgensock_tls_reason(SMTPSock, reason, sizeof reason);
        char message[768];
        std::snprintf(message, sizeof message,
                      rc == GENSOCK_ERR_CERTIFICATE ? "The mail server's certificate is not trusted: %s: %s"
                                                    : "The secure connection to the mail server failed: %s: %s",
                      smtp_server, reason);
        mail_box(message, "SMTP Exception", false);
    } else if (rc != 0) {
        gensock_error("gensock_start_tls", rc);
    }
    if (rc != 0) close_smtp_socket();
    return rc != 0 ? -1 : 0;
}

int close_smtp_socket() {
    // The close has to come before unload_gensock, because its code lives in the library. Without
    // an open socket rc is 0, so a repeated call reports nothing.
    int rc = SMTPSock != nullptr && pgensock_close != nullptr ? pgensock_close(SMTPSock) : 0;
    SMTPSock = nullptr;
    if (rc != 0) gensock_error("gensock_close", rc);
    unload_gensock();
    return rc != 0 ? -1 : 0;
}

namespace {

int next_reply_byte(void*, char* ch) { return pgensock_getchar(SMTPSock, 0, ch); }

}  // namespace

int get_smtp_reply(SmtpLineSeen seen, void* context) {
    if (mail_failure_reported) return -1;  // the dialogue is over: nothing more to wait for
    char in_data[kSmtpReplySize];
    int failure = 0;
    int code = read_smtp_reply(in_data, SmtpReplyReader{next_reply_byte, nullptr, seen, context}, &failure);
    if (code < 0) gensock_error("gensock_getchar", failure);
    return code;
}

int get_smtp_line() { return get_smtp_reply(nullptr, nullptr); }

// Reports a failure but leaves the connection open; closing it is up to the caller.
int put_smtp_line(socktag sock, const char* line, unsigned long nchars) {
    int rc = pgensock_put_data(sock, line, nchars);
    if (rc == 0) return 0;
    gensock_error("gensock_put_data", rc);
    return -1;
}

int putline_internal(socktag sock, const char* line, unsigned long nchars) {
    int rc = pgensock_put_data(sock, line, nchars);
    if (rc == 0) return 0;
    // Differs from put_smtp_line only in this wording for a connection closed by the server.
    gensock_error(rc == GENSOCK_ERR_CLOSED ? "SMTP server has closed the connection" : "gensock_put_data", rc);
    return -1;
}

void gensock_error(const char* function, int retval) {
    // After one failure the later calls often fail too, and only the first is worth a box.
    if (mail_failure_reported) return;
    std::snprintf(tempt, sizeof tempt, "Error %d in function %s ", retval, function);
    mail_box(tempt, "Sockets Exception", false);
}

// Needs a loaded library, since QUIT goes out through pgensock_put_data. The flag is set by the
// time QUIT is sent, so errors from it or from the close show no second box. The reply to QUIT is
// not read.
void smtp_error(const char* message) {
    if (!mail_failure_reported) mail_box(message, "SMTP Exception", false);
    put_smtp_line(SMTPSock, "QUIT\r\n", 6);
    close_smtp_socket();
}
