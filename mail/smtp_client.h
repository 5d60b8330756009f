// SPDX-License-Identifier: GPL-3.0-or-later
// The SMTP dialogue of one mail over libgensock.so ("gensock.dll"), which
// is loaded for each mail and freed when its connection is closed. Only the
// mail thread that holds the mail lock (mail/mainmail.h) uses this state.
#pragma once
#include "gensock/gensock.h"
#include "mail/mail_security.h"
#include "plat/library.h"
#include "mail/smtp_reply.h"
#include "plat/window.h"

extern plat::Library* gensock_lib;
extern gensock_connect_fn pgensock_connect;
extern gensock_getchar_fn pgensock_getchar;
extern gensock_put_data_fn pgensock_put_data;
extern gensock_close_fn pgensock_close;
extern gensock_gethostname_fn pgensock_gethostname;
extern gensock_put_data_buffered_fn pgensock_put_data_buffered;
extern gensock_put_data_flush_fn pgensock_put_data_flush;
extern gensock_start_tls_fn pgensock_start_tls;      // looked up only for a mail over TLS
extern gensock_tls_reason_fn pgensock_tls_reason;
extern socktag SMTPSock;
extern char my_hostname[1024];
extern char tempt[100];
extern const char* smtp_server;     // the server this mail goes through (its session's)
extern plat::Window* mail_owner;    // owner of this mail's message boxes
// True once a failure of this mail has been shown: one failure, one box;
// later steps of the broken dialogue stay silent and read nothing more.
extern bool mail_failure_reported;

// Starts the state of a new mail: nothing loaded, nothing reported.
void begin_mail_session(plat::Window* owner);
// A message box of this mail, owned by its owner; counts as its failure report.
void mail_box(const char* text, const char* caption, bool stop);

// How a mail goes: its server, security and, when `user` is not empty,
// its login; read where the mail's request and settings hold them.
struct SmtpSession {
    const char* server = "";
    MailSecurity security = MailSecurity::None;
    const char* user = "";
    const MailPassword* password = nullptr;
};

// Why a login over a plain connection is refused before anything is sent.
extern const char* const kLoginNeedsTls;

int load_gensock();
void unload_gensock();
// Connects to smtp_server on the security's port (unless the server names
// its own); with TLS, the handshake follows at once.
int open_smtp_socket(MailSecurity security = MailSecurity::None);
int close_smtp_socket();
// TLS on the open connection; on failure the box is shown and the
// connection closed (no QUIT: the server waits for a handshake). 0 or -1.
int start_smtp_tls();
// One reply; its code, or -1 after the failure was reported.
int get_smtp_line();
// Likewise, showing every line of the reply to `seen`.
int get_smtp_reply(SmtpLineSeen seen, void* context);
int put_smtp_line(socktag sock, const char* line, unsigned long nchars);
int putline_internal(socktag sock, const char* line, unsigned long nchars);
// Greeting, HELO, MAIL, one RCPT per address of `destination` (cut into its
// addresses in place), DATA, to the session's server. With security none
// and no user the dialogue begins with HELO; otherwise with EHLO, STARTTLS
// and EHLO again when asked for, and the login (mail/smtp_secure.cpp).
// 0, or -1 after the failure was reported and the connection closed.
int prepare_smtp_message(const char* MailAddress, char* destination, const SmtpSession& login);
// After the greeting: EHLO, STARTTLS and EHLO again when the security asks
// for it, then the login when there is a user. 0, or -1 after the failure
// was reported and the connection closed.
int secure_smtp_session(const SmtpSession& login);
// The message with dot doubling, CR rules, soft line breaks in the header
// and lines broken at 998 bytes, then the end mark and a flush. 1 on success, else the first
// failure code (already reported).
int transform_and_send_edit_data(socktag sock, const char* editptr);
// The transfer and the server's verdict; 0 when it accepted the message.
int send_smtp_edit_data(const char* message);
int finish_smtp_message();
void gensock_error(const char* function, int retval);
void smtp_error(const char* message);
