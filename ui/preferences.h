// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences dialog: edits the four settings and stores them on OK.
#pragma once
#include <cstdint>

#include "plat/dialog.h"

extern plat::Dialog* hPref;   // the preferences dialog opened last
extern char theserver[100];   // the server field, copied whenever it reports
extern char theusername[100]; // the e-mail address field, likewise
extern int thesecurity;       // the security chosen (0 none, 1 STARTTLS, 2 TLS), stored at OK
extern char theuser[256];     // the login's user name field, copied whenever it reports

long PrefFunc(plat::Dialog* hWnd, plat::DlgMsg wCmd, uintptr_t wParam, intptr_t lParam);
// File, Preferences: a new modeless dialog owned by the frame.
void open_preferences();
