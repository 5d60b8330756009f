// SPDX-License-Identifier: GPL-3.0-or-later
// Mail over TLS to a real server (aiosmtpd with a test CA and certificates
// made by make_test_certs.sh, the client trusting only that CA through
// SSL_CERT_FILE): STARTTLS and TLS from the first byte, both logins, and
// every refusal before a credential could leave in the clear.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/settings.h"
#include "mail/mainmail.h"
#include "mail/smtp_client.h"
#include "mail_fixture.h"
#include "support/msgbox_recorder.h"

using mailtest::Describe;

namespace {

// Runs one table of client settings against a new mail server per row and compares what the client
// returned, which message boxes it raised and which protocol events the server logged. The fixture
// first resets the document and has the certificates made; each row then starts its server, stores
// the settings with that server's port, and sends one request. SERVER and HOST in the expected
// texts are filled in at run time, because the port and the computer's name are not known earlier.
// The plain bytes are searched for a login in every row, whether or not the mail went out.
const char* const kPassword = "s3cret-Pa55";

// The buffer is zeroed and gethostname gets one byte less than its size, so a name that is cut
// short still ends in a zero.
std::string host_name() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// Replaces the first mark only and returns the text unchanged when there is none, so entries
// without a placeholder can go through it too.
std::string replaced(std::string text, const std::string& mark, const std::string& by) {
    size_t at = text.find(mark);
    return at == std::string::npos ? text : text.replace(at, mark.size(), by);
}

// The events that tell how the session went, without the message's lines.
std::vector<std::string> session(const mailtest::SmtpSink& sink) {
    std::vector<std::string> out;
    for (const std::string& e : sink.Events()) {
        // rfind from position 0 matches only at the start of the event. No kind is the beginning
        // of another, so an event is copied at most once.
        for (const char* kind : {"connect", "helo ", "ehlo ", "starttls", "sni ", "auth ", "message", "quit", "lost"})
            if (e.rfind(kind, 0) == 0) out.push_back(e);
    }
    return out;
}

class TlsMail : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        // A fatal failure in SetUp keeps gtest from running the test body, so no row starts
        // without certificates.
        ASSERT_FALSE(mailtest::MakeTestCertificates().empty()) << "openssl could not make the test certificates";
    }
};

// Empty boxes mean that no message box may appear, and an empty session means that the server must
// have logged none of the listed kinds of event.
struct Row {
    const char* what;
    mailtest::SinkOptions server;
    std::string serverName;  // "localhost" or "127.0.0.1"
    // 0, in the last two rows, is a connection without TLS.
    int security;            // 1 STARTTLS, 2 TLS
    std::string user;
    std::string password;
    long result;
    std::vector<std::string> boxes;     // with "SERVER" for the server setting
    std::vector<std::string> session;   // with "HOST" for this computer's name
};

TEST_F(TlsMail, EachSecuritySettingAgainstARealServer) {
    auto tls = [](const char* mode, const char* certificate) {
        mailtest::SinkOptions o;
        o.mode = mode;
        o.certificate = certificate;
        o.auth = std::string("me:") + kPassword;
        return o;
    };
    mailtest::SinkOptions onlyLogin = tls("tls", "good");
    onlyLogin.onlyLogin = true;
    mailtest::SinkOptions noStartTls;  // offers AUTH in the clear, but no STARTTLS
    noStartTls.auth = std::string("me:") + kPassword;
    const std::string untrusted = "The mail server's certificate is not trusted: SERVER: ";
    // What the server logs when the client gives up over the certificate: no second EHLO, no login
    // and no QUIT. Rows that connect by address cannot use it, since SNI carries host names and
    // not IP addresses.
    const std::vector<std::string> handshakeOnly = {"connect", "ehlo HOST", "starttls", "sni localhost", "lost"};
    // After STARTTLS the client must greet again, hence the second ehlo. With TLS from the first
    // byte the handshake comes before the SMTP session, so sni stands before connect, and a
    // refused certificate leaves sni alone.
    const Row rows[] = {
        {"STARTTLS and AUTH PLAIN deliver", tls("starttls", "good"), "localhost", 1, "me", kPassword, 0, {},
         {"connect", "ehlo HOST", "starttls", "sni localhost", "ehlo HOST", "auth PLAIN me ok", "message", "quit", "lost"}},
        {"TLS from the first byte and AUTH LOGIN deliver", onlyLogin, "127.0.0.1", 2, "me", kPassword, 0, {},
         {"sni none", "connect", "ehlo HOST", "auth LOGIN me ok", "message", "quit", "lost"}},
        {"STARTTLS without a login delivers", tls("starttls", "good"), "127.0.0.1", 1, "", "", 0, {},
         {"connect", "ehlo HOST", "starttls", "sni none", "ehlo HOST", "message", "quit", "lost"}},
        {"a wrong password", tls("starttls", "good"), "localhost", 1, "me", "wrong", -1,
         {"The mail server refused the user name or password | SMTP Exception | exclamation"},
         {"connect", "ehlo HOST", "starttls", "sni localhost", "ehlo HOST", "auth PLAIN me refused", "quit", "lost"}},
        {"a certificate for another name", tls("starttls", "other_name"), "localhost", 1, "me", kPassword, -1,
         {untrusted + "hostname mismatch | SMTP Exception | exclamation"}, handshakeOnly},
        {"another address than the certificate's", tls("starttls", "other_name"), "127.0.0.1", 1, "me", kPassword, -1,
         {untrusted + "IP address mismatch | SMTP Exception | exclamation"},
         {"connect", "ehlo HOST", "starttls", "sni none", "lost"}},
        {"an expired certificate", tls("starttls", "expired"), "localhost", 1, "me", kPassword, -1,
         {untrusted + "certificate has expired | SMTP Exception | exclamation"}, handshakeOnly},
        {"a self-signed certificate", tls("tls", "self_signed"), "localhost", 2, "me", kPassword, -1,
         {untrusted + "self-signed certificate | SMTP Exception | exclamation"}, {"sni localhost"}},  // no session
        {"STARTTLS asked for, not offered", noStartTls, "localhost", 1, "me", kPassword, -1,
         {"The mail server does not offer STARTTLS: the mail was not sent | SMTP Exception | exclamation"},
         {"connect", "ehlo HOST", "quit", "lost"}},
        {"a login on a plain connection", noStartTls, "localhost", 0, "me", kPassword, -1,
         {std::string(kLoginNeedsTls) + " | Mail Exception | stop"}, {}},
        {"security none without a login keeps HELO", mailtest::SinkOptions{}, "127.0.0.1", 0, "", "", 0, {},
         {"connect", "helo HOST", "message", "quit", "lost"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        mailtest::SmtpSink sink(row.server);
        ASSERT_TRUE(sink.started());
        // The same text goes into the settings and into the expected boxes: with port 2525 a box
        // would read "is not trusted: localhost:2525: hostname mismatch".
        const std::string server = row.serverName + ":" + std::to_string(sink.port());
        mailtest::StoreSettings(server, "me@example.org", row.security, row.user);
        MailRequest r = mailtest::Request("a@example.org", "", "TLS", "line one\r\n");
        // StoreSettings gets the user name but no password; the password travels in the request.
        r.password.set(row.password.data(), row.password.size());
        mailtest::MailOutcome out = mailtest::SendMail(r);
        EXPECT_EQ(out.result, row.result);
        std::vector<std::string> boxes, expected;
        for (const auto& b : out.boxes) boxes.push_back(Describe(b));
        for (std::string b : row.boxes) expected.push_back(replaced(b, "SERVER", server));
        EXPECT_EQ(boxes, expected);
        // The server logs on its own side and may still be busy when SendMail returns. Rows that
        // do not expect "lost" must not wait for it, as the wait could not be met.
        if (std::find(row.session.begin(), row.session.end(), "lost") != row.session.end()) {
            ASSERT_TRUE(sink.WaitForEvent("lost", 30000));
        }
        std::vector<std::string> want;
        for (const std::string& e : row.session) want.push_back(replaced(e, "HOST", host_name()));
        EXPECT_EQ(session(sink), want);
        if (row.result == 0) {
            ASSERT_EQ(sink.Messages().size(), 1u);
            EXPECT_EQ(sink.Messages()[0].body, "line one\r\n") << "the message read back as in the clear";
        }
        // AUTH PLAIN and AUTH LOGIN send the password in base64, so a search for its text alone
        // would miss a login; the word AUTH catches that.
        const std::string plain = sink.PlainBytes();
        EXPECT_EQ(plain.find("AUTH"), std::string::npos) << "no login in the clear";
        EXPECT_EQ(plain.find(kPassword), std::string::npos);
        EXPECT_FALSE(mailtest::GensockLoaded());
    }
}

}  // namespace
