// SPDX-License-Identifier: GPL-3.0-or-later
// Mail against a real SMTP server (aiosmtpd, Debian's python3, a free
// loopback port); the stored message is read back with Python's email
// package, a reader independent of ours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/settings.h"
#include "mail/mainmail.h"
#include "mail/settings_store.h"
#include "mail_fixture.h"
#include "plat/dialog.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "ui/mail_dialog.h"

namespace {

// Keeps order and duplicates, so comparing the list checks that each header occurs once, in its
// place, with no others between.
std::vector<std::string> names(const mailtest::SinkMessage& m) {
    std::vector<std::string> out;
    for (const auto& h : m.headers) out.push_back(h.first);
    return out;
}

std::string header(const mailtest::SinkMessage& m, const std::string& name) {
    for (const auto& h : m.headers)
        if (h.first == name) return h.second;
    return "<none>";
}

// Fixes the time zone for each test so the Date header ends in a known zone name, and puts the
// caller's setting back afterwards.
class RealServer : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        const char* tz = std::getenv("TZ");
        // Copied at once, because the pointer from getenv may no longer be valid after the setenv
        // below. The flag beside it tells an unset TZ from an empty one, so TearDown can restore
        // either.
        oldTz_ = tz != nullptr ? tz : "";
        hadTz_ = tz != nullptr;
        // POSIX counts the offset westward, which is why a zone ahead of UTC carries a minus sign.
        setenv("TZ", "QBT-5", 1);  // five hours east of UTC, no daylight time: zone name "QBT"
    }
    void TearDown() override {
        if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
        else unsetenv("TZ");
        if (plat::IsDialog(hDlg)) plat::DestroyDialog(hDlg);
    }
    std::string oldTz_;
    bool hadTz_ = false;
};

TEST_F(RealServer, TheMailDialogSendsTheLogAsOneWellFormedMessage) {
    mailtest::SmtpSink sink;
    ASSERT_TRUE(sink.started()) << "aiosmtpd did not start (python3-aiosmtpd installed?)";
    mailtest::StoreSettings("127.0.0.1:" + std::to_string(sink.port()), "me@example.org");
    // Two lines test the escaping of dots: SMTP ends a message at a line holding only ".", so the
    // sender has to double a leading dot and the server removes it again. Without that the last
    // line would end the message early and the second would lose its dot.
    const std::vector<std::string> log = {"Quobrix System-Level Benchmark", ".a line that starts with a dot",
                                          "test 1.) Sorts/Hashes per second:  412.3;  Score:  1713", "."};
    docfix::SetUnsavedLog(log);
    docfix::Choose(IDM_MAIL);
    ASSERT_TRUE(plat::IsDialog(hDlg));
    // Keeps the handle of this dialog, so the check after the click still asks about the same one.
    plat::Dialog* d = hDlg;
    plat::TypeDlgItemText(d, IDC_MAIL_TO, "a@example.org, b@example.org");
    plat::TypeDlgItemText(d, IDC_MAIL_CC, "c@example.org");
    plat::TypeDlgItemText(d, IDC_MAIL_SUBJECT, "Results of the run");
    ASSERT_TRUE(plat::ClickDlgItem(d, IDC_OK));
    EXPECT_FALSE(plat::IsDialog(d));
    // OK closes the dialog while the mail goes on in its own thread, so the test has to wait for
    // that thread before it looks at the result.
    ASSERT_NE(hMailThread, nullptr);
    ASSERT_EQ(plat::WaitForThread(hMailThread, 180000), plat::WaitResult::Signaled);
    uint32_t code = 1;
    plat::GetThreadExitCode(hMailThread, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    // The sink notes the end of the session after the client is done; waiting for it makes the
    // list of events read below complete.
    ASSERT_TRUE(sink.WaitForEvent("lost", 30000));

    auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const mailtest::SinkMessage& m = messages[0];
    EXPECT_EQ(names(m), (std::vector<std::string>{"Date", "From", "Sender", "Subject", "To", "Cc", "X-Mailer"}));
    EXPECT_TRUE(std::regex_match(header(m, "Date"),
                                 std::regex(R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d QBT)")))
        << header(m, "Date");
    EXPECT_TRUE(m.weekdayOk) << "the weekday belongs to the date";
    EXPECT_EQ(header(m, "From"), "me@example.org");
    EXPECT_EQ(header(m, "Sender"), "me@example.org");
    EXPECT_EQ(header(m, "Subject"), "Results of the run");
    EXPECT_EQ(header(m, "To"), "a@example.org, b@example.org");
    EXPECT_EQ(header(m, "Cc"), "c@example.org");
    EXPECT_EQ(header(m, "X-Mailer"), "<Tarnwell version 2.0b - recompile> ") << "with its trailing blank";
    std::string body;
    // Every log line must come back ended by CR LF, including the last one with the single dot.
    for (const std::string& line : log) body += line + "\r\n";
    EXPECT_EQ(m.body, body) << "dots unstuffed by the server give back the log";
    EXPECT_EQ(m.mailFrom, "me@example.org");
    // The envelope names the Cc address as a recipient too, after those from To; a header alone
    // would deliver nothing to it.
    EXPECT_EQ(m.rcpts, (std::vector<std::string>{"a@example.org", "b@example.org", "c@example.org"}));

    char hostname[256] = {};
    gethostname(hostname, sizeof hostname - 1);
    std::vector<std::string> session;
    for (const std::string& e : sink.Events())
        if (e == "connect" || e == "quit" || e == "lost" || e.rfind("helo ", 0) == 0) session.push_back(e);
    EXPECT_EQ(session, (std::vector<std::string>{"connect", "helo " + std::string(hostname), "quit", "lost"}))
        << "one session with one QUIT";
    EXPECT_FALSE(mailtest::GensockLoaded());
}

TEST_F(RealServer, TheFromFieldBecomesTheStoredSenderAndEmptyFieldsLeaveNoHeader) {
    mailtest::SmtpSink sink;
    ASSERT_TRUE(sink.started());
    // With no sender stored, the From field of the request has to step in.
    mailtest::StoreSettings("127.0.0.1:" + std::to_string(sink.port()), "");
    // The text has no line end, yet it must arrive with CR LF added; the empty arguments must
    // leave out Subject and Cc instead of sending them blank.
    MailRequest r = mailtest::Request("a@example.org", "", "", "one line without an end");
    r.from.text = "first@example.org";
    mailtest::MailOutcome out = mailtest::SendMail(r);
    EXPECT_EQ(out.result, 0);
    EXPECT_TRUE(out.boxes.empty());
    auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(names(messages[0]), (std::vector<std::string>{"Date", "From", "Sender", "To", "X-Mailer"}));
    EXPECT_EQ(header(messages[0], "From"), "first@example.org");
    EXPECT_EQ(messages[0].body, "one line without an end\r\n");
    // Cleared first, so the address found afterwards must have been read from the store and is not
    // left over from sending.
    Sender[0] = '\0';
    ASSERT_EQ(GetRegEntry(), 0);
    EXPECT_STREQ(Sender, "first@example.org");
}

TEST_F(RealServer, AnIpv6LiteralWithItsPort) {
    mailtest::SmtpSink sink("::1");
    // A machine without IPv6 loopback skips this test instead of failing it.
    if (!sink.started()) GTEST_SKIP() << "no IPv6 loopback here";
    // The brackets keep the colons of the address apart from the one before the port.
    mailtest::StoreSettings("[::1]:" + std::to_string(sink.port()), "me@example.org");
    mailtest::MailOutcome out = mailtest::SendMail(mailtest::Request("a@example.org"));
    EXPECT_EQ(out.result, 0);
    EXPECT_TRUE(out.boxes.empty());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].rcpts, std::vector<std::string>{"a@example.org"});
}

}  // namespace
