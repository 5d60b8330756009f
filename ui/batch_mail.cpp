#include "ui/batch_mail.h"

#include <cstdio>
#include <string>

#include "common/results_log.h"
#include "mail/mail_text.h"
#include "mail/mainmail.h"
#include "plat/msgbox.h"
#include "plat/secrets.h"
#include "ui/frame.h"

namespace {

// The login's password of batch mode: from --smtp-password-file, else from
// $QUOBRIX_SMTP_PASSWORD; never from the command line itself. false (with
// the reason on standard error) when the file is refused.
bool take_password(const BatchOptions& o, MailRequest* request) {
    MailPassword& password = request->password;
    size_t n = 0;
    std::string why;
    if (!o.smtpPasswordFile.empty()) {
        if (plat::ReadSecretFile(o.smtpPasswordFile, password.buffer(), MailPassword::kSize, &n, &why)) {
            password.set_length(n);
            return true;
        }
        std::fprintf(stderr, "quobrix: the password file %s is refused: %s\n", o.smtpPasswordFile.c_str(), why.c_str());
        return false;
    }
    if (plat::ReadSecretEnv("QUOBRIX_SMTP_PASSWORD", password.buffer(), MailPassword::kSize, &n, &why))
        password.set_length(n);
    return true;
}

}  // namespace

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
    if (!take_password(o, request)) {
        delete request;
        return 1;
    }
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
    uint32_t code = 1;
    bool ended = plat::WaitForThread(t, boundMs) == plat::WaitResult::Signaled;
    bool accepted = ended && plat::GetThreadExitCode(t, &code) && code == 0;
    plat::CloseThread(t);
    if (!ended) std::fprintf(stderr, "quobrix: the mail did not end in time\n");
    if (accepted) std::fprintf(stderr, "quobrix: the results were mailed to %s\n", list.c_str());
    return accepted ? 0 : 1;
}
