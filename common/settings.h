// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences every part of the program reads, moved to and from the
// settings store (organization "Shareware", application "Quobrix").
#pragma once

extern char SMTPHost[256];
extern char Sender[256];
extern int valueyesno;      // 1: CPU tests multi-threaded
extern int valuelongtest;   // 1: long tests
// The mail server's connection security (0 none, 1 STARTTLS, 2 TLS) and
// the login's user name (empty: no login). The password is never here.
extern int SMTPSecurity;
extern char SMTPUser[256];
