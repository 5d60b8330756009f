// SPDX-License-Identifier: GPL-3.0-or-later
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

plat::Thread* hMailThread = nullptr;

namespace {

// The connection state and the buffers above belong to one mail at a time.
std::mutex g_mail_lock;

constexpr size_t kHeaderSize = 2048;
// Holds the longest header and text together: 2047 + 19599 characters and a terminator make 21647
// bytes.
constexpr size_t kMessageSize = 25600;

void run_preferences(plat::Window* owner) {
    plat::SendMessage(owner, plat::Msg::Command, IDM_PREFERENCES, 0);
}

// Fields fill 100-byte buffers on their way to the server.
constexpr size_t kFieldSize = 100;

// Whether `value` fits a field and holds no line break or NUL; otherwise
// says what is wrong with `name` and returns false.
bool field_ok(const MailField& value, const char* name) {
    FieldProblem problem = value.problem;
    if (value.text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) problem = FieldProblem::Unsafe;
    else if (problem == FieldProblem::None && value.text.size() >= kFieldSize) problem = FieldProblem::TooLong;
    if (problem == FieldProblem::None) return true;
    char message[256];
    if (problem == FieldProblem::Unsafe)
        std::snprintf(message, sizeof message, "%s holds a line break or NUL character: the mail was not sent", name);
    else
        std::snprintf(message, sizeof message, "%s is longer than %zu characters: the mail was not sent", name,
                      kFieldSize - 1);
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

// CreateRegEntry writes all four preferences, not just the sender. A failed write shows its own
// box but does not stop the mail, as the result is not used.
void store_sender(const char* address) {
    plat::RunOnUiThread([address] {
        std::snprintf(Sender, sizeof Sender, "%s", address);
        CreateRegEntry();
    });
}

// Batch mode's value for a stored one.
void copy_override(char (&dst)[256], const std::string& value) {
    if (!value.empty()) std::snprintf(dst, sizeof dst, "%s", value.c_str());
}

MailSecurity security_of(const StoredSettings& stored, const MailRequest& r) {
    if (r.securityOverridden) return r.securityOverride;
    return stored.security == 1 ? MailSecurity::StartTls : stored.security == 2 ? MailSecurity::Tls : MailSecurity::None;
}

// The login of this mail, refused before connecting when it could only go
// in the clear or has no password. false after the box.
bool take_login(const StoredSettings& stored, const MailRequest& r, SmtpSession* login, MailPassword* fromStore) {
    login->server = stored.server;
    login->security = security_of(stored, r);
    login->user = !r.userOverride.empty() ? r.userOverride.c_str() : stored.user;
    login->password = &r.password;
    if (login->user[0] == '\0') return true;
    if (std::strpbrk(login->user, "\r\n") != nullptr || std::strlen(login->user) > 255) {
        mail_box("The user name holds a line break or is too long: the mail was not sent", "Mail Exception", true);
        return false;
    }
    if (login->security == MailSecurity::None) {
        mail_box(kLoginNeedsTls, "Mail Exception", true);
        return false;
    }
    if (r.password.empty() && r.passwordFromStore) {
        size_t n = 0;
        if (plat::LookupSecret(stored.server, login->user, fromStore->buffer(), MailPassword::kSize, &n))
            fromStore->set_length(n);
        login->password = fromStore;
    }
    if (login->password->empty()) {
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
    // The sender: the stored address, else the From: field, which then
    // becomes the stored sender.
    const char* loginname = stored.sender;
    if (stored.sender[0] != '\0') {
        if (!field_ok(MailField{stored.sender, FieldProblem::None}, "The sender address")) return -1;
    } else if (r.from.text.empty() && r.from.problem == FieldProblem::None) {
        mail_box("From field not specified", "Mail Exception", true);
        return -1;
    } else {
        if (!field_ok(r.from, "The From: field")) return -1;
        loginname = r.from.text.c_str();
        store_sender(loginname);
    }
    const char* senderid = loginname;
    if (stored.server[0] == '\0') {
        mail_box("SMTP Host server is not set", "Mail Exception", true);
        run_preferences(r.owner);
        return -1;
    }
    SmtpSession session;
    MailPassword fromStore;  // a password looked up for this mail, wiped when it ends
    if (!take_login(stored, r, &session, &fromStore)) return -1;
    if (!field_ok(r.to, "The To: field") || !field_ok(r.cc, "The Cc: field") || !field_ok(r.sub, "The Subject: field"))
        return -1;
    const char* destination = r.to.text.c_str();
    const char* cc_list = r.cc.text.c_str();
    const char* subject = r.sub.text.c_str();
    char Recipients[kFieldSize];  // cut into its addresses in place by the dialogue
    int n = cc_list[0] != '\0' ? std::snprintf(Recipients, sizeof Recipients, "%s,%s", destination, cc_list)
                               : std::snprintf(Recipients, sizeof Recipients, "%s", destination);
    if (n < 0 || static_cast<size_t>(n) >= sizeof Recipients) {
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

    if (prepare_smtp_message(loginname, Recipients, session) != 0) return -1;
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
    long rc = send_mail(request);
    smtp_server = "";  // it pointed into this mail's settings
    return rc;
}

plat::Thread* start_mail_thread(MailRequest* request) {
    plat::Thread* t = plat::CreateThread(mail_thread, request, false);
    // No thread took ownership, so the request is freed here. After a successful start the thread
    // may already have deleted it, and the caller must not use it again.
    if (t == nullptr) delete request;
    return t;
}
