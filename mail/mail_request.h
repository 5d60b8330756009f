// SPDX-License-Identifier: GPL-3.0-or-later
// One mail as the mail dialog or batch mode hands it to a mail thread: the
// values are copied when the mail starts, so a dialog opened meanwhile
// cannot change a mail on its way.
#pragma once
#include <string>

#include "mail/mail_security.h"
#include "plat/window.h"

// What the sender of a value already knows is wrong with it: a text cut to
// fit its field, or one that held a NUL (which a C string cannot carry).
enum class FieldProblem { None, TooLong, Unsafe };

struct MailField {
    std::string text;
    FieldProblem problem = FieldProblem::None;
};

struct MailRequest {
    plat::Window* owner = nullptr;  // the frame: owns the boxes, receives the Preferences command
    MailField from, to, cc, sub;
    std::string sendtext;        // the message text, CR LF line ends
    std::string serverOverride;  // non-empty: used instead of the stored server (batch mode)
    std::string senderOverride;  // non-empty: used instead of the stored sender (batch mode)
    bool securityOverridden = false;                // batch mode's --smtp-security
    MailSecurity securityOverride = MailSecurity::None;
    std::string userOverride;    // non-empty: used instead of the stored user (batch mode)
    MailPassword password;       // the login's password, when the sender of the request has it
    bool passwordFromStore = false;  // else look it up in the desktop's secret store
};
