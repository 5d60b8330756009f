// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/batch_mail.h"

#include <cstdio>
#include <string>

#include "common/results_log.h"
#include "mail/mail_text.h"
#include "mail/mainmail.h"
#include "plat/environment.h"
#include "plat/msgbox.h"
#include "plat/secrets.h"
#include "ui/frame.h"

namespace {

// Mails the results of a batch run, in two steps that share this password.
// take_batch_mail_password must run first and fills it from a file or the environment; batch_mail
// later hands it to a request, starts the mail thread and waits for the outcome.
MailPassword g_batch_password;  // taken before the run, wiped after the mail

}  // namespace

bool take_batch_mail_password(const BatchOptions& o) {
    size_t n = 0;
    std::string why;
    // A named file wins over the environment, and one that cannot be used returns false instead of
    // falling back. With no file, the function returns true even if no password was found.
    if (!o.smtpPasswordFile.empty()) {
        if (!plat::ReadSecretFile(o.smtpPasswordFile, g_batch_password.buffer(), MailPassword::kSize, &n, &why)) {
            std::fprintf(stderr, "quobrix: the password file %s is refused: %s\n", o.smtpPasswordFile.c_str(),
                         why.c_str());
            return false;
        }
        g_batch_password.set_length(n);
        return true;
    }
    if (plat::ReadSecretEnv("QUOBRIX_SMTP_PASSWORD", g_batch_password.buffer(), MailPassword::kSize, &n, &why)) {
        g_batch_password.set_length(n);
        // The programs the run starts (the video test's) need not have it.
        plat::UnsetEnv("QUOBRIX_SMTP_PASSWORD");
    }
    return true;
}

int batch_mail(const BatchOptions& o) {
    std::string list;
    for (const std::string& address : o.mailTo) list += (list.empty() ? "" : ",") + address;
    auto* request = new MailRequest;
    request->owner = hGlobalWnd;
    request->to.text = list;
    request->from.text = o.sender;
    request->sub.text = o.subject;
    request->serverOverride = o.smtpServer;
    request->senderOverride = o.sender;
    request->securityOverridden = parse_mail_security(o.smtpSecurity.c_str(), &request->securityOverride);
    request->userOverride = o.smtpUser;
    request->password = g_batch_password;
    // Must come after the password is handed to the request, or the mail would go without it.
    g_batch_password.clear();
    // Static, so the text stays valid if the wait below runs out while the thread is still
    // working.
    static char text[kMailTextSize];
    fill_mail_text(text, sizeof text, szGreeting, 0, num);
    request->sendtext = text;
    plat::Thread* t = start_mail_thread(request);
    if (t == nullptr) {
        plat::MessageBox(hGlobalWnd, "Error starting Mail Thread", "Thread Exception", plat::Icon::Exclamation);
        return 1;
    }
    // Every step of the mail has its own bound; this one only keeps the
    // wait finite: the connect, and a reply bound per command and address.
    const uint32_t boundMs = static_cast<uint32_t>(60 + 120 * (8 + o.mailTo.size())) * 1000u;
    // Starts as a failure, so 0 is returned just when the thread ended in time and reported 0.
    // With one address the bound is 60 + 120 * 9 = 1140 seconds.
    uint32_t code = 1;
    bool ended = plat::WaitForThread(t, boundMs) == plat::WaitResult::Signaled;
    bool accepted = ended && plat::GetThreadExitCode(t, &code) && code == 0;
    plat::CloseThread(t);
    if (!ended) std::fprintf(stderr, "quobrix: the mail did not end in time\n");
    if (accepted) std::fprintf(stderr, "quobrix: the results were mailed to %s\n", list.c_str());
    return accepted ? 0 : 1;
}
