// SPDX-License-Identifier: GPL-3.0-or-later
// The mail thread: one mail from its request to the server's verdict.
#pragma once
#include "mail/mail_request.h"
#include "plat/thread.h"

// Sends one mail, reading its values where the request holds them (the
// stored settings are read on the user-interface thread); mails run one at a time, a second waits for the first to
// end. Reads the settings on the user-interface thread. 0 when the server
// accepted the message, -1 when it was refused or not sent (every such end
// has shown its message box).
long mainmail(const MailRequest& request);

// Starts a mail thread that owns `request` (and deletes it). nullptr when
// the thread cannot be started (the request is deleted then). The thread's
// exit code is mainmail's result (0, or 0xFFFFFFFF).
plat::Thread* start_mail_thread(MailRequest* request);

// The thread of the mail started last from the mail dialog.
extern plat::Thread* hMailThread;
