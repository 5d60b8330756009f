// SPDX-License-Identifier: GPL-3.0-or-later
// How a mail reaches its server: in the clear (port 25), STARTTLS on the
// submission port (587) or TLS from the first byte (465); and the login's
// password, kept in a fixed buffer that is wiped when it goes.
#pragma once
#include <cstddef>

enum class MailSecurity { None = 0, StartTls = 1, Tls = 2 };

// "none", "starttls", "tls" (also as stored in the settings).
const char* mail_security_name(MailSecurity s);
// false for any other text.
bool parse_mail_security(const char* text, MailSecurity* out);
// The service a server without its own port is reached on: "smtp" (25), "587", "465".
const char* mail_security_service(MailSecurity s);

// A password in a buffer of its own: copied only by assignment, wiped on
// every overwrite and at its end, never turned into a std::string.
class MailPassword {
public:
    static constexpr size_t kSize = 256;  // at most 255 bytes
    MailPassword() = default;
    MailPassword(const MailPassword& other) { *this = other; }
    MailPassword& operator=(const MailPassword& other);
    ~MailPassword() { clear(); }
    // false (and empty) when `text` does not fit.
    bool set(const char* text, size_t length);
    void clear();
    bool empty() const { return length_ == 0; }
    const char* text() const { return text_; }
    size_t length() const { return length_; }
    // The buffer itself, for a reader that fills it; then set_length.
    char* buffer() { return text_; }
    void set_length(size_t n) { length_ = n < kSize ? n : 0; }

private:
    char text_[kSize] = "";
    size_t length_ = 0;
};
