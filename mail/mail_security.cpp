// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/mail_security.h"

#include <cstring>

#include "plat/secrets.h"

namespace {

const char* const kNames[] = {"none", "starttls", "tls"};

}  // namespace

const char* mail_security_name(MailSecurity s) { return kNames[static_cast<int>(s)]; }

bool parse_mail_security(const char* text, MailSecurity* out) {
    for (int i = 0; i < 3; ++i) {
        if (std::strcmp(text, kNames[i]) == 0) {
            *out = static_cast<MailSecurity>(i);
            return true;
        }
    }
    return false;
}

const char* mail_security_service(MailSecurity s) {
    return s == MailSecurity::StartTls ? "587" : s == MailSecurity::Tls ? "465" : "smtp";
}

MailPassword& MailPassword::operator=(const MailPassword& other) {
    if (this != &other && !set(other.text_, other.length_)) clear();
    return *this;
}

bool MailPassword::set(const char* text, size_t length) {
    clear();
    if (length >= kSize) return false;
    std::memcpy(text_, text, length);
    text_[length] = '\0';
    length_ = length;
    return true;
}

void MailPassword::clear() {
    plat::WipeSecret(text_, sizeof text_);
    length_ = 0;
}
