// SPDX-License-Identifier: GPL-3.0-or-later
// Every way a mail can fail, with the message box it shows (text, caption,
// icon), what reached the server, and what is left behind: the connection
// ended by the client exactly once, the socket library freed, no
// descriptor left open. Two mails at once go one after the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/settings.h"
#include "mail/mainmail.h"
#include "mail/settings_store.h"
#include "mail_fixture.h"
#include "plat/dialog.h"
#include "plat/library.h"
#include "plat/sysinfo.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "scripted_server.h"
#include "streaming_server.h"
#include "support/msgbox_recorder.h"
#include "ui/frame.h"
#include "ui/preferences.h"

using mailtest::Describe;
using mailtest::Reply;
using mailtest::Script;
using mailtest::ScriptedServer;

namespace {

const char* const kSender = "me@example.org";

std::string host_name() {
    // The buffer is zeroed and its last byte is never offered to gethostname, so the name stays
    // terminated even if it was cut.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// Turns each box into one "text | caption | icon" string, so a whole run of boxes compares in a
// single check that also catches extra, missing or reordered ones.
std::vector<std::string> described(const std::vector<plat::MessageBoxRequest>& boxes) {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(Describe(b));
    return out;
}

// Every test here starts with a reset document and is checked for leftovers afterwards, so each
// one has to wait for its mails to finish before it returns.
class MailFailures : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        // Counted only after the frame has started, so the descriptors the frame itself holds
        // belong to the baseline and are not taken for leaks.
        fds_ = mailtest::OpenFdCount();
    }
    void TearDown() override {
        // The empty name stands for the real library again, which keeps a test's substitute from
        // reaching the next test, even when an assertion ended it early.
        plat::SetLibraryFile("gensock.dll", "");
        if (plat::IsDialog(hPref)) plat::DestroyDialog(hPref);
        EXPECT_FALSE(mailtest::GensockLoaded()) << "the socket library is freed after every mail";
        // An upper bound, not equality: ending with fewer descriptors than at the start is no
        // leak.
        EXPECT_LE(mailtest::OpenFdCount(), fds_) << "no descriptor left open";
    }
    int fds_ = 0;
};

// One scripted conversation: `script` changes a default Script in place, `to` goes into the
// request, and the rest is what must come out. A result of 0 goes with no boxes, -1 with exactly
// one.
struct ServerRow {
    const char* what;
    std::function<void(Script*)> script;
    std::string to;
    long result;
    std::vector<std::string> boxes;
    std::vector<std::string> commands;  // all the server received, in order
};

// Each row departs from the default script in one place, so the expected commands show exactly how
// far the mail got before it stopped.
TEST_F(MailFailures, EveryServerAnswerThatDiffersEndsTheMailWithItsMessage) {
    const std::string helo = "HELO " + host_name();
    const std::string mail = "MAIL From:<me@example.org>";
    const std::string rcptA = "RCPT To: <a@example.org>";
    const std::string rcptB = "RCPT To: <b@example.org>";
    // QUIT is expected wherever the server refused or kept silent but left the connection open. It
    // is missing in the rows where the server hung up, since the client then fails on the
    // connection itself: after a hang-up on the first RCPT the server has seen HELO, MAIL and one
    // RCPT, and nothing more. The two rows with result 0 show that a continued greeting and a
    // 600-character reply text are no errors.
    const ServerRow rows[] = {
        {"greeting other than 220", [](Script* s) { s->greeting = Reply{"554 no service here\r\n"}; }, "a@example.org", -1,
         {"SMTP server error | SMTP Exception | exclamation"}, {"QUIT"}},
        {"a greeting of two lines is one 220 reply",
         [](Script* s) { s->greeting = Reply{"220-scripted.test first\r\n220 second\r\n"}; }, "a@example.org", 0, {},
         {helo, mail, rcptA, "DATA", "QUIT"}},
        {"HELO refused", [](Script* s) { s->replies["HELO"] = Reply{"501 who are you\r\n"}; }, "a@example.org", -1,
         {"SMTP server error | SMTP Exception | exclamation"}, {helo, "QUIT"}},
        {"MAIL refused", [](Script* s) { s->replies["MAIL"] = Reply{"553 not you\r\n"}; }, "a@example.org", -1,
         {"The mail server doesn't like the sender name,\nhave you set your mail address correctly? | SMTP Exception | "
          "exclamation"},
         {helo, mail, "QUIT"}},
        {"second RCPT refused", [](Script* s) { s->replies["RCPT#2"] = Reply{"550 no such user\r\n"}; },
         "a@example.org, b@example.org", -1,
         {"The mail server doesn't like the name b@example.org.\nHave you set the 'To: ' field correctly? | SMTP "
          "Exception | exclamation"},
         {helo, mail, rcptA, rcptB, "QUIT"}},
        {"DATA refused", [](Script* s) { s->replies["DATA"] = Reply{"451 try later\r\n"}; }, "a@example.org", -1,
         {"Mail server error accepting message data | SMTP Exception | exclamation"}, {helo, mail, rcptA, "DATA", "QUIT"}},
        {"message refused", [](Script* s) { s->replies["."] = Reply{"554 spam\r\n"}; }, "a@example.org", -1,
         {"Message not accepted by server | SMTP Exception | exclamation"}, {helo, mail, rcptA, "DATA", "QUIT"}},
        {"server closes during RCPT", [](Script* s) { s->replies["RCPT"] = Reply{"250 ok\r\n", true}; },
         "a@example.org, b@example.org", -1,
         {"Error 4016 in function SMTP server has closed the connection  | Sockets Exception | exclamation"},
         {helo, mail, rcptA}},
        {"server hangs up after its greeting", [](Script* s) { s->greeting = Reply{"220 and goodbye\r\n", true}; },
         "a@example.org", -1, {"Error 4016 in function gensock_put_data  | Sockets Exception | exclamation"}, {}},
        {"server closes after DATA: the transfer fails",
         [](Script* s) { s->replies["DATA"] = Reply{"354 go ahead\r\n", true}; }, "a@example.org", -1,
         {"Error 4016 in function gensock_put_data_flush  | Sockets Exception | exclamation"}, {helo, mail, rcptA, "DATA"}},
        {"silent server", [](Script* s) { s->greeting = Reply{""}; }, "a@example.org", -1,
         {"Error 4010 in function gensock_getchar  | Sockets Exception | exclamation"}, {"QUIT"}},
        {"a reply line longer than the buffer is read to its end",
         [](Script* s) { s->replies["HELO"] = Reply{"250 " + std::string(600, 'w') + "\r\n"}; }, "a@example.org", 0, {},
         {helo, mail, rcptA, "DATA", "QUIT"}},
    };
    for (const ServerRow& row : rows) {
        SCOPED_TRACE(row.what);
        Script script;
        row.script(&script);
        // A new server for each row, so connection numbers start at 1 again and the recorded
        // commands belong to this row alone.
        ScriptedServer server(script);
        ASSERT_TRUE(server.listening());
        mailtest::StoreSettings("127.0.0.1:" + std::to_string(server.port()), kSender);
        // Only the row with an empty greeting has to run into the reply timeout. It is shortened
        // to 1500 ms for that one mail and unset straight afterwards, so the other rows run
        // without the override.
        const bool silent = script.greeting.text.empty();
        if (silent) setenv("GENSOCK_REPLY_TIMEOUT_MS", "1500", 1);
        mailtest::MailOutcome out = mailtest::SendMail(mailtest::Request(row.to));
        if (silent) unsetenv("GENSOCK_REPLY_TIMEOUT_MS");
        EXPECT_EQ(out.result, row.result);
        EXPECT_EQ(described(out.boxes), row.boxes);
        for (const auto& b : out.boxes) EXPECT_EQ(b.owner, hGlobalWnd);
        // The mail can return before the server's thread has read the last bytes, so the records
        // are compared only after the connection has ended on the server's side too.
        EXPECT_TRUE(server.WaitAllClosed(30000));
        EXPECT_EQ(server.Commands(), row.commands);
        // "closed 1" is written when the server's read finds the connection ended by the client; a
        // client that left it open would show up as "timed out 1" or "stopped 1" instead.
        EXPECT_EQ(server.Events(), (std::vector<std::string>{"open 1", "closed 1"})) << "one connection, ended by us";
        EXPECT_FALSE(mailtest::GensockLoaded());
    }
}

// None of these mails gets as far as a conversation, so no scripted server is needed and the box
// is the evidence, together with the library being unloaded again.
TEST_F(MailFailures, ConnectingAndLoadingFailuresAreReportedAndLeaveNothingBehind) {
    int closedPort;
    {
        // A server is started only to learn a free port number; it is destroyed at the end of this
        // block, so by the time the rows run nothing listens there and the connection is refused.
        ScriptedServer gone(Script{});
        closedPort = gone.port();
    }
    struct Row {
        const char* what;
        std::string server;
        std::string library;  // the file "gensock.dll" stands for ("" the real one)
        std::string box;
    } rows[] = {
        {"refused port", "127.0.0.1:" + std::to_string(closedPort), "",
         "Error 4006 in function gensock_connect  | Sockets Exception | exclamation"},
        {"not a host name", "no such host", "", "Error 4003 in function gensock_connect  | Sockets Exception | exclamation"},
        {"unknown address", "[fe80::zz]:25", "", "Error 4004 in function gensock_connect  | Sockets Exception | exclamation"},
        {"library missing", "127.0.0.1:1", "/nonexistent/libgensock.so", "Could not load Gensock.dll | Library Exception | exclamation"},
        {"entry point missing", "127.0.0.1:1", plat::ProgramDir() + "/libgensock_partial.so",
         "Address Error | Library Exception | exclamation"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Set in every row, also when empty, so the library of one row does not carry over into
        // the next.
        plat::SetLibraryFile("gensock.dll", row.library);
        mailtest::StoreSettings(row.server, kSender);
        mailtest::MailOutcome out = mailtest::SendMail(mailtest::Request("a@example.org"));
        EXPECT_EQ(out.result, -1);
        EXPECT_EQ(described(out.boxes), std::vector<std::string>{row.box});
        EXPECT_FALSE(mailtest::GensockLoaded());
    }
}

TEST_F(MailFailures, TheServiceRetryAndAHostNameTooLongForHelo) {
    const std::string log = std::string(std::getenv("QBX_TEST_DIR")) + "/fake-gensock.log";
    // A log left by an earlier run must not be mistaken for this run's calls.
    std::remove(log.c_str());
    setenv("FAKE_GENSOCK_LOG", log.c_str(), 1);
    plat::SetLibraryFile("gensock.dll", plat::ProgramDir() + "/libgensock_fake.so");
    mailtest::StoreSettings("mail.example.org", kSender);
    mailtest::MailOutcome out = mailtest::SendMail(mailtest::Request("a@example.org"));
    unsetenv("FAKE_GENSOCK_LOG");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(described(out.boxes),
              std::vector<std::string>{
                  "This computer's host name does not fit in the HELO command: the mail was not sent | Mail Exception | stop"});
    std::ifstream in(log);
    // Reads the whole file at once; if the log was never written the string is empty and the
    // comparison below fails.
    std::string calls((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(calls, "connect smtp\nconnect 25\ngethostname\nclose\n") << "retried with 25, nothing sent, closed once";
}

// Values that would inject commands or headers, or do not fit their
// buffers, are refused before anything is sent.
TEST_F(MailFailures, UnsafeOrOverlongValuesAreRefusedAndNothingIsSent) {
    // One server serves all rows, so a single connection made by any of them shows in the count
    // after the loop.
    ScriptedServer server(Script{});
    const std::string where = "127.0.0.1:" + std::to_string(server.port());
    // One character more than the 99 that the expected message allows.
    const std::string long100(100, 'x');
    // Each row starts from a valid request and spoils one value, either through `change` or
    // through the stored `sender`. Rows that set `problem` leave the text valid, so they test that
    // a fault noticed earlier by the dialog is enough to refuse the mail. The subject with a NUL
    // is built with its length of 8, because a plain literal would end at "Res". The long stored
    // sender has 140 + 10 = 150 characters.
    struct Row {
        const char* what;
        std::string sender;
        std::function<void(MailRequest*)> change;
        std::string box;
    } rows[] = {
        {"CR LF in To", kSender, [](MailRequest* r) { r->to.text = "a@example.org\r\nRCPT To:<evil@example.org>"; },
         "The To: field holds a line break or NUL character: the mail was not sent | Mail Exception | stop"},
        {"LF in Cc", kSender, [](MailRequest* r) { r->cc.text = "c@example.org\nDATA"; },
         "The Cc: field holds a line break or NUL character: the mail was not sent | Mail Exception | stop"},
        {"CR LF in the subject", kSender, [](MailRequest* r) { r->sub.text = "Results\r\nBcc: evil@example.org"; },
         "The Subject: field holds a line break or NUL character: the mail was not sent | Mail Exception | stop"},
        {"NUL in the subject", kSender, [](MailRequest* r) { r->sub.text = std::string("Res\0ults", 8); },
         "The Subject: field holds a line break or NUL character: the mail was not sent | Mail Exception | stop"},
        {"a NUL the dialog saw in To", kSender, [](MailRequest* r) { r->to.problem = FieldProblem::Unsafe; },
         "The To: field holds a line break or NUL character: the mail was not sent | Mail Exception | stop"},
        {"LF in the stored sender", "me@example.org\nRCPT To:<evil@example.org>", [](MailRequest*) {},
         "The sender address holds a line break or NUL character: the mail was not sent | Mail Exception | stop"},
        {"To of 100 characters", kSender, [&](MailRequest* r) { r->to.text = long100; },
         "The To: field is longer than 99 characters: the mail was not sent | Mail Exception | stop"},
        {"To cut by the dialog", kSender, [](MailRequest* r) { r->to.problem = FieldProblem::TooLong; },
         "The To: field is longer than 99 characters: the mail was not sent | Mail Exception | stop"},
        {"stored sender of 150 characters", std::string(140, 's') + "@example.o", [](MailRequest*) {},
         "The sender address is longer than 99 characters: the mail was not sent | Mail Exception | stop"},
        {"To and Cc together too long", kSender,
         [](MailRequest* r) {
             // The suffix "@example.org" has 12 characters, so To is 72 and Cc 42 long: each fits
             // in 99 alone, but together they make at least 114.
             r->to.text = std::string(60, 't') + "@example.org";
             r->cc.text = std::string(30, 'c') + "@example.org";
         },
         "The To: and Cc: fields together are longer than 99 characters: the mail was not sent | Mail Exception | stop"},
        {"no sender anywhere", "", [](MailRequest*) {}, "From field not specified | Mail Exception | stop"},
        {"CR in the From field used as sender", "", [](MailRequest* r) { r->from.text = "me@example.org\rX"; },
         "The From: field holds a line break or NUL character: the mail was not sent | Mail Exception | stop"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        mailtest::StoreSettings(where, row.sender);
        // Built anew for each row, so no change from an earlier row is left in the request.
        MailRequest r = mailtest::Request("a@example.org");
        row.change(&r);
        mailtest::MailOutcome out = mailtest::SendMail(r);
        EXPECT_EQ(out.result, -1);
        EXPECT_EQ(described(out.boxes), std::vector<std::string>{row.box});
    }
    EXPECT_EQ(server.Connections(), 0);
    // Reads the settings back from the store, so the next check sees what was really saved. The
    // last row stored an empty sender and then offered a From address with a CR, which must not
    // have taken its place.
    ASSERT_EQ(GetRegEntry(), 0);
    EXPECT_STREQ(Sender, "") << "the refused From field of the last row is not stored as the sender";
}

// The mail runs on its own thread, yet the Preferences dialog has to appear on the frame, so the
// test looks at hPref as well as at the box.
TEST_F(MailFailures, MissingSettingsOpenThePreferencesFromTheMailThread) {
    struct Row {
        const char* what;
        bool store;
        std::string box;
    } rows[] = {
        {"nothing stored", false, "Failed to read registry, set preferences | Registry Exception | exclamation"},
        {"no server stored", true, "SMTP Host server is not set | Mail Exception | stop"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Repeated for each row, because the first expects nothing stored and the second only what
        // the next line puts there.
        docfix::ResetDocument();
        // An empty server with a valid sender gets past reading the settings and stops at the
        // missing host, which gives the other box.
        if (row.store) mailtest::StoreSettings("", kSender);
        // Cleared so that a dialog found below can only be one opened by this mail.
        hPref = nullptr;
        mailtest::MailOutcome out = mailtest::SendMail(mailtest::Request("a@example.org"));
        EXPECT_EQ(out.result, -1);
        EXPECT_EQ(described(out.boxes), std::vector<std::string>{row.box});
        EXPECT_TRUE(plat::IsDialog(hPref)) << "the Preferences command ran on the frame";
        // Closed here so the next row starts without a Preferences dialog.
        plat::DestroyDialog(hPref);
    }
}

// Connections are numbered in the order they are accepted, so the checks hold whichever of the two
// threads gets its turn first.
TEST_F(MailFailures, TwoMailsAtOnceGoOneAfterTheOther) {
    Script slow;
    // Only the reply to the end of the message is delayed, the moment up to which the first mail
    // has to keep the second one waiting.
    slow.replies["."] = Reply{"250 queued\r\n", false, 400};
    ScriptedServer server(slow);
    mailtest::StoreSettings("127.0.0.1:" + std::to_string(server.port()), kSender);
    // The request is handed over as a bare pointer and the test does not touch it again, since the
    // thread may still be using it.
    plat::Thread* first = start_mail_thread(new MailRequest(mailtest::Request("a@example.org", "", "first")));
    plat::Thread* second = start_mail_thread(new MailRequest(mailtest::Request("b@example.org", "", "second")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    plat::Thread* both[] = {first, second};
    ASSERT_EQ(plat::WaitForAllThreads(both, 2, 180000), plat::WaitResult::Signaled);
    for (plat::Thread* t : both) {
        // Starts at 1, so a call that failed to fetch the exit code could not pass for the 0 of a
        // sent mail.
        uint32_t code = 1;
        EXPECT_TRUE(plat::GetThreadExitCode(t, &code));
        EXPECT_EQ(code, 0u);
        plat::CloseThread(t);
    }
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_TRUE(server.WaitAllClosed(30000));
    // The second mail connects only once the first's message is accepted:
    // the first holds the line until it has read that reply (held back here
    // 400 ms, time enough for a second mail that did not wait to connect).
    // Its QUIT is not answered before the close, so where the server's
    // reading of it falls against the second connection is not fixed.
    const std::vector<std::string> timeline = server.Timeline();
    // Gives the position of an entry, or the size of the timeline if it is absent.
    auto at = [&](const char* e) { return std::find(timeline.begin(), timeline.end(), e) - timeline.begin(); };
    EXPECT_LT(at("1 replied ."), at("open 2"));
    // Without this a missing "open 2" would satisfy the check above, because its position would be
    // the size, beyond every real entry.
    EXPECT_LT(at("open 2"), static_cast<long>(timeline.size()));
    std::vector<std::string> events = server.Events();
    // Sorted because "closed 1" may be recorded before or after "open 2"; only the set of events
    // is fixed.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"closed 1", "closed 2", "open 1", "open 2"}));
    auto commands = server.Commands();
    // Both mails must end their session properly, not just the one that came last.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "QUIT"), 2);
}

// The shortest texts of the mail's boxes under their longest captions: a
// box sized for its text alone would cut its caption.
TEST_F(MailFailures, TheBoxesAreWideEnoughForTheirCaptions) {
    EXPECT_TRUE(plat::MessageBoxHoldsItsCaption("SMTP server error", "SMTP Exception"));
    EXPECT_TRUE(plat::MessageBoxHoldsItsCaption("Address Error", "Library Exception"));
}

// A greeting of "220-" lines without end: the reply bound (400 ms here)
// ends the mail, however fast the lines come.
TEST_F(MailFailures, AGreetingThatNeverEndsIsCutByTheReplyBound) {
    mailtest::StreamingServer server("", "220-and more, and more\r\n");
    mailtest::StoreSettings("127.0.0.1:" + std::to_string(server.port()), kSender);
    // Set only around this mail; the bound has to cover the reply as a whole, because a limit
    // restarted by each line would never run out here.
    setenv("GENSOCK_REPLY_TIMEOUT_MS", "400", 1);
    const auto start = std::chrono::steady_clock::now();
    mailtest::MailOutcome out = mailtest::SendMail(mailtest::Request("a@example.org"));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    unsetenv("GENSOCK_REPLY_TIMEOUT_MS");
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(described(out.boxes), std::vector<std::string>{"Error 4010 in function gensock_getchar  | Sockets Exception | exclamation"});
    // Far above the 400 ms bound, so a slow machine still passes while a mail that keeps on
    // reading does not.
    EXPECT_LT(ms, 10000);
}

}  // namespace
