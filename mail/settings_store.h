// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store: the four preferences of common/settings.h moved to and
// from the user's settings (organization "Shareware", application "Quobrix").
#pragma once

// Beside the four, the mail server's security ("Security": "none",
// "starttls" or "tls") and login user ("User name"); settings without them
// read as none and no user. The password is never stored here.
//
// Writes all four values (and the two of the login). 0 on success; 10 when the key cannot be created
// or opened, 11 when a value cannot be written (later values are then not
// written). Every failure is shown in a message box.
int CreateRegEntry();
// Reads all four values into the variables. 0 when all four were read; 12
// at the first failure (no key, a missing or unreadable value), values read
// before it staying in their variables. Shows no message.
int GetRegEntry();

extern const char* const kSettingsOrganization;  // "Shareware"
extern const char* const kSettingsApplication;   // "Quobrix"
