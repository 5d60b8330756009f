// SPDX-License-Identifier: GPL-3.0-or-later
// The mail dialog: addresses the current results and starts the mail thread.
#pragma once
#include <cstdint>

#include "mail/mail_text.h"
#include "plat/dialog.h"

extern plat::Dialog* hDlg;  // the mail dialog opened last (0 once it sent or cancelled)
// The dialog's values, copied whenever their field reports; they outlive
// the dialog, so a field left untouched keeps the previous mail's value.
extern char from[100];
extern char to[100];
extern char cc[100];
extern char sub[100];
extern char sendtext[kMailTextSize];
// The address the "Cc:" field starts with: none, no address collects results.
extern const char* const kResultsCopyAddress;

long MailFunc(plat::Dialog* hWnd, plat::DlgMsg wCmd, uintptr_t wParam, intptr_t lParam);
// File, Mail: a new modeless dialog owned by the frame.
void open_mail_dialog();
