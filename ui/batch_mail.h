// SPDX-License-Identifier: GPL-3.0-or-later
// Batch mode's --mail: the results log mailed at the end of the run.
#pragma once
#include "ui/batch_options.h"

// Takes the mail's password before the run: from --smtp-password-file
// (false, with the reason on standard error, when the file is refused),
// else from QUOBRIX_SMTP_PASSWORD, which is then removed from the
// environment. Never from the command line.
bool take_batch_mail_password(const BatchOptions& o);
// Mails the log's lines through the mail thread and waits for its end.
// 0 when the server accepted the mail, 1 otherwise (the reason was shown).
int batch_mail(const BatchOptions& o);
