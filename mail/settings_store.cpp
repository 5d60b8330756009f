// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/settings_store.h"

#include <cstdint>
#include <cstring>

#include "common/failures.h"
#include "common/settings.h"
#include "mail/mail_security.h"
#include "plat/msgbox.h"
#include "plat/settings.h"

const char* const kSettingsOrganization = "Shareware";
const char* const kSettingsApplication = "Quobrix";

namespace {

int registry_failure(const char* text, int code) {
    failure_box(text, "Registry Exception", plat::Icon::Exclamation);
    return code;
}

// A switch is stored as its low two bytes, least significant first.
bool write_switch(plat::SettingsKey* key, const char* name, int value) {
    unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF)};
    return plat::WriteSettingBytes(key, name, bytes, sizeof bytes);
}

bool read_text(plat::SettingsKey* key, const char* name, char (&var)[256]) {
    char buf[256];
    size_t len = 0;
    if (!plat::ReadSetting(key, name, buf, sizeof buf, &len)) return false;
    // Bytes stored by another writer need not end in a terminator.
    buf[len < sizeof buf ? len : sizeof buf - 1] = '\0';
    std::memcpy(var, buf, sizeof var);
    return true;
}

// Read with a 4-byte buffer over the variable's own bytes, so a two-byte
// value replaces only the low half. Anything but 0 or 1 is a damaged value:
// it is refused and the variable keeps what it held.
bool read_switch(plat::SettingsKey* key, const char* name, int* var) {
    unsigned char buf[4];
    uint32_t old = static_cast<uint32_t>(*var);
    for (int i = 0; i < 4; ++i) buf[i] = static_cast<unsigned char>(old >> (8 * i));
    size_t len = 0;
    if (!plat::ReadSetting(key, name, buf, sizeof buf, &len)) return false;
    uint32_t v = buf[0] | (buf[1] << 8) | (buf[2] << 16) | (static_cast<uint32_t>(buf[3]) << 24);
    if (v > 1) return false;
    *var = static_cast<int>(v);
    return true;
}

const char* stored_security_name() {
    return mail_security_name(SMTPSecurity == 1 ? MailSecurity::StartTls : SMTPSecurity == 2 ? MailSecurity::Tls : MailSecurity::None);
}

// The login came later than the four values: settings without it mean no
// security and no user, and an unknown security word means none too.
void read_login(plat::SettingsKey* key) {
    char security[256] = "";
    SMTPSecurity = 0;
    SMTPUser[0] = '\0';
    MailSecurity s = MailSecurity::None;
    if (read_text(key, "Security", security) && parse_mail_security(security, &s)) SMTPSecurity = static_cast<int>(s);
    if (!read_text(key, "User name", SMTPUser)) SMTPUser[0] = '\0';
}

}  // namespace

int CreateRegEntry() {
    plat::SettingsKey* key = plat::OpenSettingsKey(kSettingsOrganization, kSettingsApplication, plat::SettingsAccess::Write);
    if (key == nullptr) return registry_failure("Error in creating blat key in the registry", 10);
    int rc = 0;
    if (!plat::WriteSettingString(key, "SMTP server", SMTPHost))
        rc = registry_failure("Error in creating SMTP server value in the registry", 11);
    else if (!plat::WriteSettingString(key, "Sender", Sender))
        rc = registry_failure("Error in setting sender address value in the registry", 11);
    else if (!write_switch(key, "YesNoValue", valueyesno))
        rc = registry_failure("Error in setting thread test value in the registry", 11);
    else if (!write_switch(key, "LongTestValue", valuelongtest))
        rc = registry_failure("Error in setting test length value in the registry", 11);
    else if (!plat::WriteSettingString(key, "Security", stored_security_name()) ||
             !plat::WriteSettingString(key, "User name", SMTPUser))
        rc = registry_failure("Error in setting the mail server's login in the registry", 11);
    plat::CloseSettingsKey(key);
    return rc;
}

int GetRegEntry() {
    plat::SettingsKey* key = plat::OpenSettingsKey(kSettingsOrganization, kSettingsApplication, plat::SettingsAccess::Read);
    if (key == nullptr) return 12;
    bool ok = read_text(key, "SMTP server", SMTPHost) && read_text(key, "Sender", Sender) &&
              read_switch(key, "YesNoValue", &valueyesno) && read_switch(key, "LongTestValue", &valuelongtest);
    if (ok) read_login(key);
    plat::CloseSettingsKey(key);
    return ok ? 0 : 12;
}
