// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog resources of the program.
#pragma once
#include "plat/dialog.h"

// "PREFERENCES": the SMTP server, the sender, the two test switches and
// the mail server's security and login.
extern const plat::DialogResource kPreferencesDialog;

// Control ids of the preferences dialog.
enum PreferencesId {
    IDC_PREF_SERVER = 10, IDC_PREF_MULTI_YES = 11, IDC_PREF_SENDER = 12, IDC_PREF_MULTI_NO = 13,
    IDC_PREF_LONG_NO = 14, IDC_PREF_LONG_YES = 15, IDC_OK = 1, IDC_CANCEL = 2, IDC_HELP = 9,
    IDC_PREF_SECURITY_NONE = 16, IDC_PREF_SECURITY_STARTTLS = 17, IDC_PREF_SECURITY_TLS = 18,
    IDC_PREF_USER = 19, IDC_PREF_PASSWORD = 20, IDC_PREF_PASSWORD_NOTE = 21, IDC_PREF_STORE = 22,
};

// "ABORTDLG": the cancel dialog of a print job.
extern const plat::DialogResource kAbortDialog;
enum AbortDialogId { IDC_ABORT_DOCUMENT = 99 };

// "MAILDLG": the addresses, the subject and the message text of a mail.
extern const plat::DialogResource kMailDialog;

// Control ids of the mail dialog (OK, Cancel and Help as above).
enum MailDialogId {
    IDC_MAIL_TO = 10, IDC_MAIL_FROM = 11, IDC_MAIL_CC = 12, IDC_MAIL_TEXT = 13, IDC_MAIL_SUBJECT = 14,
    IDC_MAIL_PASSWORD = 15, IDC_MAIL_PASSWORD_NOTE = 16,
};

// "HISTORYDLG": the stored runs, newest first, and what can be done with them.
extern const plat::DialogResource kHistoryDialog;
// IDC_HIST_MACHINES: the page of the shared store's machines, when a store is named.
enum HistoryDialogId {
    IDC_HIST_LIST = 10,
    IDC_HIST_OPEN = 11,
    IDC_HIST_COMPARE = 12,
    IDC_HIST_DELETE = 13,
    IDC_HIST_MACHINES = 14
};

// "COMPAREDLG": the table of runs side by side, and their report.
extern const plat::DialogResource kCompareDialog;
enum CompareDialogId { IDC_CMP_TABLE = 10, IDC_CMP_REPORT = 11 };
