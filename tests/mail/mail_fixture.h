// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the mail tests: a real SMTP server (aiosmtpd, run with
// Debian's python3 on a free loopback port), one mail run on its own mail
// thread, the stored settings, and whether the socket library is loaded.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "mail/mail_request.h"
#include "plat/msgbox.h"
#include "plat/process.h"

namespace mailtest {

struct SinkMessage {
    std::string mailFrom;
    std::vector<std::string> rcpts;
    std::vector<std::pair<std::string, std::string>> headers;  // in order
    std::string body;
    bool weekdayOk = false;
};

// How the real server runs: its address, TLS and logins (smtp_sink.py).
struct SinkOptions {
    std::string host = "127.0.0.1";
    bool refuseRcpt = false;
    std::string mode = "plain";  // "plain", "starttls" or "tls"
    std::string certificate;     // the name of a certificate of MakeTestCertificates: "good", ...
    bool requireStartTls = false;
    std::string auth;            // "USER:PASSWORD": logins are checked
    bool onlyLogin = false;      // AUTH LOGIN offered, PLAIN not
};

class SmtpSink {
public:
    explicit SmtpSink(const char* host = "127.0.0.1", bool refuseRcpt = false);
    explicit SmtpSink(const SinkOptions& options);
    ~SmtpSink();
    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // "connect", "helo NAME", "quit", "lost" and the lines of message blocks.
    std::vector<std::string> Events() const;
    std::vector<SinkMessage> Messages() const;
    // Waits (bounded) until `line` is among the events.
    bool WaitForEvent(const std::string& line, int timeoutMs) const;
    // Every byte the server received outside TLS.
    std::string PlainBytes() const;

private:
    std::string events_, plainLog_;
    plat::Process* process_ = nullptr;
    int port_ = 0;
};

struct MailOutcome {
    long result = 1;  // mainmail's result; 1 when the thread did not end in time
    std::vector<plat::MessageBoxRequest> boxes;
};

// Starts the mail thread on `request`, waits for its end (serving its
// boxes) and takes the boxes shown meanwhile.
MailOutcome SendMail(const MailRequest& request);
// A request from the frame with these fields and text.
MailRequest Request(const std::string& to, const std::string& cc = "", const std::string& sub = "",
                    const std::string& text = "line one\r\n");
// Stores the server and sender as the preferences dialog would (with
// security none and no user, or the ones given).
void StoreSettings(const std::string& server, const std::string& sender, int security = 0, const std::string& user = "");
// The test CA and certificates of make_test_certs.sh, made once per
// program in the test directory; the directory. SSL_CERT_FILE is pointed
// at the CA, the only one the client then trusts.
std::string MakeTestCertificates();
// libgensock.so is mapped into this process.
bool GensockLoaded();
int OpenFdCount();
std::string Unescape(const std::string& s);
// "text | caption | icon" of a box, for readable comparisons.
std::string Describe(const plat::MessageBoxRequest& box);

}  // namespace mailtest
