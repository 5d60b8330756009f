// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings.h"

// Gives the preferences their starting values: empty texts and zeros.
char SMTPHost[256] = "";
char Sender[256] = "";
int valueyesno = 0;
int valuelongtest = 0;
int SMTPSecurity = 0;
char SMTPUser[256] = "";
