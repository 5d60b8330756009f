// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mail_password.h"

#include "common/settings.h"
#include "plat/msgbox.h"
#include "plat/secrets.h"
#include "ui/frame.h"

namespace {

// Decides whether the mail password comes from the key ring or from this variable, and moves it
// between them, the dialog fields and the mail request. show_mail_password sets the field's
// enabled state, which take_mail_password later reads as the decision.
MailPassword g_session_password;  // where no key ring runs; gone with the program

bool login_set() { return SMTPUser[0] != '\0' && SMTPSecurity != 0; }

// Typed fields: the password read out of it, the field emptied.
bool read_field(plat::Dialog* d, int field, MailPassword* out) {
    size_t n = 0;
    bool ok = plat::TakeDlgItemSecret(d, field, out->buffer(), MailPassword::kSize, &n);
    out->set_length(ok ? n : 0);
    return ok;
}

const char* note_for(bool ring) {
    return ring ? "The password is kept in the desktop's key ring."
                : "No key ring here: the password is kept until Quobrix ends.";
}

}  // namespace

const char* mail_password_note() { return note_for(plat::SecretStoreRunning()); }

void show_mail_password(plat::Dialog* d, int field, int note) {
    if (!login_set()) {
        plat::SetDlgItemText(d, note, "");
        plat::EnableDlgItem(d, field, false);
        return;
    }
    const bool ring = plat::SecretStoreRunning();
    plat::SetDlgItemText(d, note, note_for(ring));
    // Refills the field, so that a second mail needs no retyping.
    if (!ring && !g_session_password.empty()) plat::SetDlgItemSecret(d, field, g_session_password.text());
    plat::EnableDlgItem(d, field, !ring);
}

void keep_mail_password(plat::Dialog* d, int field) {
    MailPassword typed;
    if (!read_field(d, field, &typed) || typed.empty()) return;
    if (plat::SecretStoreRunning()) {
        // Filed under SMTPHost and SMTPUser, which must already hold the new settings. On failure
        // the password falls through to the session copy.
        if (plat::StoreSecret(SMTPHost, SMTPUser, typed.text())) return;
        plat::MessageBox(hGlobalWnd, "The desktop's key ring did not take the password: it is kept until Quobrix ends",
                         "Mail Exception", plat::Icon::Exclamation);
    }
    g_session_password = typed;
}

void take_mail_password(plat::Dialog* d, int field, MailRequest* request) {
    // A disabled field means a key ring was running, or no login was set, when the dialog was
    // filled.
    if (!plat::IsDlgItemEnabled(d, field)) {
        request->passwordFromStore = true;
        return;
    }
    read_field(d, field, &request->password);
    // An empty field leaves the session's password as it was.
    if (!request->password.empty()) g_session_password = request->password;
}
