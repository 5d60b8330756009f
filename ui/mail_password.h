// SPDX-License-Identifier: GPL-3.0-or-later
// The mail server's password in the window program: in the desktop's key
// ring (Secret Service) where the session has one, else typed into the
// dialogs and kept in memory until the program ends. Never in the
// settings file. User-interface thread only.
#pragma once
#include "mail/mail_request.h"
#include "plat/dialog.h"

// Where a password typed now is kept: the key ring, or memory (the
// preferences dialog's note).
const char* mail_password_note();
// Fills the mail dialog's password row: the note that says where the password
// lives, and the field enabled only where it must be typed (a login is set
// and no key ring runs), holding the session's password then.
void show_mail_password(plat::Dialog* d, int field, int note);
// The password typed into `field` (emptied): into the key ring for the
// stored server and user where one runs, else kept for the session. An
// empty field changes nothing.
void keep_mail_password(plat::Dialog* d, int field);
// Where the mail dialog's mail takes its password from: the field (the
// session's password, as typed), or the key ring.
void take_mail_password(plat::Dialog* d, int field, MailRequest* request);
