#include "mail/mainmail.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "common/settings.h"
#include "mail/mail_header.h"
#include "mail/mail_text.h"
#include "mail/settings_store.h"
#include "mail/smtp_client.h"
#include "plat/secrets.h"
#include "plat/uithread.h"
#include "resources/quobrix/menu.h"

char subject[100] = "";
char cc_list[100] = "";
char destination[100] = "";
char Recipients[100] = "";
char senderid[100] = "";
char loginname[100] = "";
plat::Thread* hMailThread = nullptr;

namespace {

// The connection state and the buffers above belong to one mail at a time.
std::mutex g_mail_lock;

constexpr size_t kHeaderSize = 2048;
constexpr size_t kMessageSize = 25600;

void run_preferences(plat::Window* owner) {
    plat::SendMessage(owner, plat::Msg::Command, IDM_PREFERENCES, 0);
}

// Copies `value` into a 100-byte buffer when it fits and holds no line
// break; otherwise says what is wrong with `name` and returns false.
bool take_field(char (&dst)[100], const MailField& value, const char* name) {
    FieldProblem problem = value.problem;
    if (value.text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) problem = FieldProblem::Unsafe;
    else if (problem == FieldProblem::None && value.text.size() >= sizeof dst) problem = FieldProblem::TooLong;
    if (problem == FieldProblem::None) {
        std::memcpy(dst, value.text.c_str(), value.text.size() + 1);
        return true;
    }
    char message[256];
    if (problem == FieldProblem::Unsafe)
        std::snprintf(message, sizeof message, "%s holds a line break or NUL character: the mail was not sent", name);
    else
        std::snprintf(message, sizeof message, "%s is longer than %zu characters: the mail was not sent", name,
                      sizeof dst - 1);
    mail_box(message, "Mail Exception", true);
    return false;
}

struct StoredSettings {
    int rc = 0;
    char server[256] = "";
    char sender[256] = "";
    int security = 0;
    char user[256] = "";
};

// The settings are the user-interface thread's: read them there.
bool read_settings(StoredSettings* s) {
    return plat::RunOnUiThread([s] {
        Sender[0] = '\0';
        SMTPHost[0] = '\0';
        s->rc = GetRegEntry();
        std::memcpy(s->server, SMTPHost, sizeof s->server);
        std::memcpy(s->sender, Sender, sizeof s->sender);
        s->security = SMTPSecurity;
        std::memcpy(s->user, SMTPUser, sizeof s->user);
    });
}

void store_sender(const char* address) {
    plat::RunOnUiThread([address] {
        std::snprintf(Sender, sizeof Sender, "%s", address);
        CreateRegEntry();
    });
}

void copy_override(char (&dst)[256], const std::string& value) {
    if (!value.empty()) std::snprintf(dst, sizeof dst, "%s", value.c_str());
}

MailSecurity security_of(const StoredSettings& stored, const MailRequest& r) {
    if (r.securityOverridden) return r.securityOverride;
    return stored.security == 1 ? MailSecurity::StartTls : stored.security == 2 ? MailSecurity::Tls : MailSecurity::None;
}

// The login of this mail, refused before connecting when it could only go
// in the clear or has no password. false after the box.
bool take_login(const StoredSettings& stored, const MailRequest& r, SmtpLogin* login, MailPassword* password) {
    login->security = security_of(stored, r);
    login->user = !r.userOverride.empty() ? r.userOverride.c_str() : stored.user;
    login->password = password;
    if (login->user[0] == '\0') return true;
    if (std::strpbrk(login->user, "\r\n") != nullptr || std::strlen(login->user) > 255) {
        mail_box("The user name holds a line break or is too long: the mail was not sent", "Mail Exception", true);
        return false;
    }
    if (login->security == MailSecurity::None) {
        mail_box(kLoginNeedsTls, "Mail Exception", true);
        return false;
    }
    *password = r.password;
    if (password->empty() && r.passwordFromStore) {
        size_t n = 0;
        if (plat::LookupSecret(smtp_server, login->user, password->buffer(), MailPassword::kSize, &n))
            password->set_length(n);
    }
    if (password->empty()) {
        mail_box("The login to the mail server needs a password: the mail was not sent", "Mail Exception", true);
        return false;
    }
    return true;
}

long send_mail(const MailRequest& r) {
    StoredSettings stored;
    if (!read_settings(&stored)) return -1;
    copy_override(stored.server, r.serverOverride);
    copy_override(stored.sender, r.senderOverride);
    if (stored.rc == 12 && r.serverOverride.empty()) {
        mail_box("Failed to read registry, set preferences", "Registry Exception", false);
        run_preferences(r.owner);
        return -1;
    }
    if (stored.sender[0] != '\0') {
        if (!take_field(senderid, MailField{stored.sender, FieldProblem::None}, "The sender address")) return -1;
        std::memcpy(loginname, senderid, sizeof loginname);
    } else if (r.from.text.empty() && r.from.problem == FieldProblem::None) {
        mail_box("From field not specified", "Mail Exception", true);
        return -1;
    } else {
        if (!take_field(loginname, r.from, "The From: field")) return -1;
        std::memcpy(senderid, loginname, sizeof senderid);
        store_sender(loginname);
    }
    if (stored.server[0] == '\0') {
        mail_box("SMTP Host server is not set", "Mail Exception", true);
        run_preferences(r.owner);
        return -1;
    }
    std::memcpy(smtp_server, stored.server, sizeof smtp_server);
    SmtpLogin login;
    MailPassword password;  // wiped when the mail ends, however it ends
    if (!take_login(stored, r, &login, &password)) return -1;
    if (!take_field(destination, r.to, "The To: field") || !take_field(cc_list, r.cc, "The Cc: field") ||
        !take_field(subject, r.sub, "The Subject: field"))
        return -1;
    int n = cc_list[0] != '\0' ? std::snprintf(Recipients, sizeof Recipients, "%s,%s", destination, cc_list)
                               : std::snprintf(Recipients, sizeof Recipients, "%s", destination);
    if (n < 0 || static_cast<size_t>(n) >= sizeof Recipients) {
        Recipients[0] = '\0';
        mail_box("The To: and Cc: fields together are longer than 99 characters: the mail was not sent",
                 "Mail Exception", true);
        return -1;
    }

    static char message[kMessageSize];  // under the mail lock
    int headerLength = compose_mail_header(message, kHeaderSize, plat::GetLocalTime(),
                                           {senderid, loginname, subject, destination, cc_list});
    if (headerLength < 0) return -1;  // cannot happen: every field is below 100 bytes
    std::snprintf(message + headerLength, sizeof message - static_cast<size_t>(headerLength), "%.*s",
                  static_cast<int>(kMailTextSize - 1), r.sendtext.c_str());

    if (prepare_smtp_message(loginname, Recipients, login) != 0) return -1;
    if (send_smtp_edit_data(message) != 0) return -1;
    finish_smtp_message();
    close_smtp_socket();  // the server has the message, whatever the close says
    return 0;
}

uint32_t mail_thread(void* arg) {
    MailRequest* request = static_cast<MailRequest*>(arg);
    long rc = mainmail(*request);
    delete request;
    return static_cast<uint32_t>(rc);
}

}  // namespace

long mainmail(const MailRequest& request) {
    std::lock_guard<std::mutex> lock(g_mail_lock);
    begin_mail_session(request.owner);
    subject[0] = cc_list[0] = destination[0] = Recipients[0] = senderid[0] = loginname[0] = '\0';
    return send_mail(request);
}

plat::Thread* start_mail_thread(MailRequest* request) {
    plat::Thread* t = plat::CreateThread(mail_thread, request, false);
    if (t == nullptr) delete request;
    return t;
}
