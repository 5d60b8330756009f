// The mail thread: one mail from its request to the server's verdict.
#pragma once
#include "mail/mail_request.h"
#include "plat/thread.h"

// The values the mail in progress was built from (process-wide, as the
// dialogue reads them; guarded by the mail lock).
extern char subject[100];
extern char cc_list[100];
extern char destination[100];
extern char Recipients[100];
extern char senderid[100];
extern char loginname[100];

// Sends one mail; mails run one at a time, a second waits for the first to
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
