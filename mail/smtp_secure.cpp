// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogue's secure beginning: EHLO, STARTTLS and EHLO again inside
// TLS, then AUTH PLAIN or AUTH LOGIN. The user name and password are sent
// only once TLS runs, and every buffer that held them is wiped.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "mail/base64.h"
#include "mail/smtp_client.h"
#include "plat/secrets.h"

namespace {

// What the server's EHLO reply offers.
struct SmtpOffer {
    bool starttls = false;
    bool plain = false;
    bool login = false;
};

bool keyword(const char* text, const char* word, size_t* length) {
    size_t n = std::strlen(word);
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
    char after = text[n];
    *length = n;
    return after == '\0' || after == ' ' || after == '=' || after == '\r' || after == '\n';
}

// "250-STARTTLS", "250-AUTH PLAIN LOGIN", "250 AUTH=LOGIN" (the older form).
void note_extension(void* context, const char* line) {
    auto* offer = static_cast<SmtpOffer*>(context);
    if (std::strlen(line) < 4) return;
    const char* p = line + 4;
    size_t n = 0;
    if (keyword(p, "STARTTLS", &n)) offer->starttls = true;
    if (!keyword(p, "AUTH", &n)) return;
    for (p += n; *p != '\0';) {
        while (*p == ' ' || *p == '=') ++p;
        if (keyword(p, "PLAIN", &n)) offer->plain = true;
        else if (keyword(p, "LOGIN", &n)) offer->login = true;
        while (*p != '\0' && *p != ' ') ++p;
    }
}

int ehlo(SmtpOffer* offer) {
    *offer = SmtpOffer{};
    char out_data[255];
    int n = std::snprintf(out_data, sizeof out_data, "EHLO %s\r\n", my_hostname);
    if (n > 0 && static_cast<size_t>(n) < sizeof out_data) put_smtp_line(SMTPSock, out_data, static_cast<unsigned long>(n));
    if (n <= 0 || static_cast<size_t>(n) >= sizeof out_data || get_smtp_reply(note_extension, offer) != 250) {
        smtp_error("SMTP server error");
        return -1;
    }
    return 0;
}

// Sends "PREFIX base64(data)\r\n" and reads the reply's code; the line is wiped.
int send_encoded(const char* prefix, const unsigned char* data, size_t length) {
    char line[1024];
    size_t p = std::strlen(prefix);
    std::memcpy(line, prefix, p);
    int n = base64_encode(data, length, line + p, sizeof line - p - 2);
    int code = -1;
    if (n >= 0) {
        p += static_cast<size_t>(n);
        line[p++] = '\r';
        line[p++] = '\n';
        put_smtp_line(SMTPSock, line, static_cast<unsigned long>(p));
        code = get_smtp_line();
    }
    plat::WipeSecret(line, sizeof line);
    return code;
}

const unsigned char* bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

// AUTH PLAIN (RFC 4616): the user and password in one message.
int auth_plain(const char* user, const MailPassword& password) {
    unsigned char message[1 + 256 + 1 + MailPassword::kSize];
    size_t u = std::strlen(user), n = 0;
    if (u > 256) return -1;
    message[n++] = '\0';
    std::memcpy(message + n, user, u);
    n += u;
    message[n++] = '\0';
    std::memcpy(message + n, password.text(), password.length());
    n += password.length();
    int code = send_encoded("AUTH PLAIN ", message, n);
    plat::WipeSecret(message, sizeof message);
    return code;
}

// AUTH LOGIN: "AUTH LOGIN", then the user and the password, each after a 334.
int auth_login(const char* user, const MailPassword& password) {
    put_smtp_line(SMTPSock, "AUTH LOGIN\r\n", 12);
    if (get_smtp_line() != 334) return -1;
    if (send_encoded("", bytes(user), std::strlen(user)) != 334) return -1;
    return send_encoded("", bytes(password.text()), password.length());
}

}  // namespace

int secure_smtp_session(const SmtpSession& login) {
    SmtpOffer offer;
    if (ehlo(&offer) != 0) return -1;
    if (login.security == MailSecurity::StartTls) {
        if (!offer.starttls) {
            smtp_error("The mail server does not offer STARTTLS: the mail was not sent");
            return -1;
        }
        put_smtp_line(SMTPSock, "STARTTLS\r\n", 10);
        if (get_smtp_line() != 220) {
            smtp_error("The mail server refused to start TLS: the mail was not sent");
            return -1;
        }
        if (start_smtp_tls() != 0) return -1;
        if (ehlo(&offer) != 0) return -1;  // what the server offers inside TLS
    }
    if (login.user[0] == '\0') return 0;
    // Only here, inside TLS: a plain connection never reaches this point.
    if (login.security == MailSecurity::None || login.password == nullptr) {
        smtp_error(kLoginNeedsTls);
        return -1;
    }
    if (!offer.plain && !offer.login) {
        smtp_error("The mail server offers no login this program can use (AUTH PLAIN or LOGIN): the mail was not sent");
        return -1;
    }
    int code = offer.plain ? auth_plain(login.user, *login.password) : auth_login(login.user, *login.password);
    if (code != 235) {
        smtp_error("The mail server refused the user name or password");
        return -1;
    }
    return 0;
}
