// SPDX-License-Identifier: GPL-3.0-or-later
// The Mail File dialog: its resource, what it holds when it opens, values
// that outlive it, the message text's limit, and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "mail/mainmail.h"
#include "mail_fixture.h"
#include "plat/dialog.h"
#include "plat/help.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "scripted_server.h"
#include "support/dialog_places.h"
#include "support/msgbox_recorder.h"
#include "ui/mail_dialog.h"
#include "ui/preferences.h"

using docfix::Choose;
using mailtest::Describe;

namespace {

// Drives the Mail File dialog by menu command and simulated typing, then checks the globals it
// fills, the message boxes shown and what a scripted server received. The tests share process-wide
// state: sendtext, to, cc and from, the dialog pointers hDlg and hPref, and hMailThread. SetUp
// stores an address for the dialog to open with, and a test that lets a mail connect stores its
// own server's port over it before opening. The usual path is open, type, send, take the boxes,
// and wait for the server's connections to close before reading its record.
class MailDialog : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        mailtest::StoreSettings("127.0.0.1:1", "me@example.org");
    }
    // The dialog pointers are globals that outlive a test, and several tests end with a dialog
    // still open. Closing them here, and the help window too, keeps the next test from meeting
    // them.
    void TearDown() override {
        if (plat::IsDialog(hDlg)) plat::DestroyDialog(hDlg);
        if (plat::IsDialog(hPref)) plat::DestroyDialog(hPref);
        plat::ShowHelp(nullptr, "QUOBRIX.HLP", plat::HelpCommand::Quit);
    }
    // Gives back the global hDlg, which is null when the command was refused, as it is without
    // stored settings.
    static plat::Dialog* open() {
        Choose(IDM_MAIL);
        return hDlg;
    }
    // Clicks OK and waits for the mail thread it started.
    static void send(plat::Dialog* d) {
        ASSERT_TRUE(plat::ClickDlgItem(d, IDC_OK));
        ASSERT_NE(hMailThread, nullptr);
        // The limit is three minutes. A failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_EQ(plat::WaitForThread(hMailThread, 180000), plat::WaitResult::Signaled);
    }
};

TEST_F(MailDialog, BuiltFromItsResourceInDialogUnits) {
    plat::Dialog* d = open();
    ASSERT_TRUE(plat::IsDialog(d));
    EXPECT_EQ(plat::GetDialogCaption(d), "Mail File");
    // The four numbers read as x, y, width and height. The text field runs from 5 to 5 + 244 =
    // 249, the same right edge as the buttons at 199 + 50.
    qbxtest::ExpectDialogPlaces(d, {
        {IDC_MAIL_FROM, 33, 7, 152, 12, nullptr}, {IDC_MAIL_TO, 33, 27, 152, 12, nullptr},
        {IDC_MAIL_CC, 33, 47, 152, 12, nullptr},  {IDC_MAIL_SUBJECT, 33, 67, 152, 12, nullptr},
        {IDC_MAIL_PASSWORD, 40, 87, 145, 12, nullptr}, {IDC_MAIL_PASSWORD_NOTE, 5, 102, 244, 8, nullptr},
        {IDC_MAIL_TEXT, 5, 113, 244, 105, nullptr}, {IDC_OK, 199, 5, 50, 14, "OK"},
        {IDC_CANCEL, 199, 24, 50, 14, "Cancel"},  {IDC_HELP, 199, 43, 50, 14, "Help"},
    });
}

TEST_F(MailDialog, OpensWithThePaintedLogTheStoredSenderAndAnEmptyCc) {
    // A stale value is planted so that an empty cc afterwards proves that opening the dialog
    // overwrote it.
    std::strcpy(cc, "stale@example.org");
    to[0] = '\0';  // no earlier mail's recipients
    docfix::SetUnsavedLog({"line1", "line2"});
    plat::Dialog* d = open();
    ASSERT_TRUE(plat::IsDialog(d));
    EXPECT_STREQ(sendtext, "line1\r\nline2\r\n") << "filling the text reported it back unchanged";
    EXPECT_EQ(plat::GetDlgItemText(d, IDC_MAIL_FROM, 100), "me@example.org");
    EXPECT_STREQ(from, "me@example.org");
    EXPECT_STREQ(cc, "") << "the Cc preset is empty, and filling it reported it";
    EXPECT_EQ(plat::GetDlgItemText(d, IDC_MAIL_TO, 100), "");
    ASSERT_TRUE(plat::ClickDlgItem(d, IDC_HELP));
    EXPECT_EQ(plat::HelpWindowPage(), "mail.md");
    ASSERT_TRUE(plat::ClickDlgItem(d, IDC_CANCEL));
    EXPECT_FALSE(plat::IsDialog(d));
    EXPECT_EQ(hDlg, nullptr);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_F(MailDialog, TheCarriedOverToIsShownAndEditedLinesEndInCrLf) {
    mailtest::ScriptedServer server(mailtest::Script{});
    mailtest::StoreSettings("127.0.0.1:" + std::to_string(server.port()), "me@example.org");
    docfix::SetUnsavedLog({"line1"});
    plat::Dialog* first = open();
    // Typing reaches the global at once, so the Cancel that follows does not undo it and the
    // second dialog still shows the address.
    plat::TypeDlgItemText(first, IDC_MAIL_TO, "first@example.org");
    plat::ClickDlgItem(first, IDC_CANCEL);

    plat::Dialog* second = open();
    EXPECT_EQ(plat::GetDlgItemText(second, IDC_MAIL_TO, 100), "first@example.org") << "shown, as it is sent";
    // Typed with a bare LF; the message must carry CR LF.
    plat::TypeDlgItemText(second, IDC_MAIL_TEXT, "edited\nlines");
    send(second);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_TRUE(server.WaitAllClosed(30000));
    auto commands = server.Commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[2], "RCPT To: <first@example.org>");
    const std::string message = server.Message();
    // The pattern starts at the blank line that ends the headers and stops at the lone dot that
    // ends the data, so the body is the edited text and nothing else.
    EXPECT_NE(message.find("\r\n\r\nedited\r\nlines\r\n.\r\n"), std::string::npos) << message;
}

// Each mail carries what its dialog shows at OK: a subject of an earlier
// mail, sent or refused, does not come back unseen.
TEST_F(MailDialog, TheFieldsShownAreTheFieldsSent) {
    mailtest::ScriptedServer server(mailtest::Script{});
    mailtest::StoreSettings("127.0.0.1:" + std::to_string(server.port()), "me@example.org");
    docfix::SetUnsavedLog({"line1"});
    struct Mail {
        std::string subject;  // typed; "-": left untouched
        bool sent;
        std::string subjectLine;  // in the message sent, "" when none
    } mails[] = {
        {"first", true, "Subject: first\r\n"},
        {"-", true, ""},
        {std::string("bad\0subject", 11), false, ""},
        {"-", true, ""},
    };
    size_t messages = 0;
    for (const Mail& m : mails) {
        SCOPED_TRACE(m.subject);
        plat::Dialog* d = open();
        EXPECT_EQ(plat::GetDlgItemText(d, IDC_MAIL_SUBJECT, 100), "") << "the subject starts empty";
        plat::TypeDlgItemText(d, IDC_MAIL_TO, "a@example.org");
        if (m.subject != "-") plat::TypeDlgItemText(d, IDC_MAIL_SUBJECT, m.subject);
        send(d);
        EXPECT_EQ(qbxtest::TakeMessageBoxes().empty(), m.sent);
        ASSERT_TRUE(server.WaitAllClosed(30000));
        // A refused mail makes no connection, so the server has no new message to compare.
        if (!m.sent) continue;
        ++messages;
        const std::string message = server.Message();
        // The + 2 keeps the CR LF of the last header line, so the search for a line end below
        // succeeds even when the subject comes last. The body is left out, so its text cannot pass
        // for a header.
        const std::string header = message.substr(0, message.find("\r\n\r\n") + 2);
        const size_t at = header.find("Subject:");
        // Cuts out the subject line with its CR LF: for "Subject: first" the line end is found 14
        // past the start, giving 16 characters.
        EXPECT_EQ(at == std::string::npos ? "" : header.substr(at, header.find("\r\n", at) + 2 - at), m.subjectLine);
    }
    // Three connections for four mails, as the refused one stops before connecting.
    EXPECT_EQ(server.Connections(), static_cast<int>(messages));
}

TEST_F(MailDialog, ALongLogIsCutAtALineEndAndSaysSo) {
    std::vector<std::string> log;
    // Counting from 1000 keeps four digits, so each line has 9 + 4 + 46 = 59 characters, or 61
    // with CR LF. The whole log is 24,400 bytes, which has to be more than sendtext holds.
    for (int i = 0; i < 400; ++i) log.push_back("log line " + std::to_string(1000 + i) + std::string(46, '.'));
    docfix::SetUnsavedLog(log);
    ASSERT_TRUE(plat::IsDialog(open()));
    const std::string text = sendtext;
    ASSERT_LT(text.size(), sizeof sendtext);
    const size_t lineLength = log[0].size() + 2;
    const size_t noticeAt = text.find("[Lines left out");
    ASSERT_NE(noticeAt, std::string::npos);
    // A notice starting at a multiple of 61 means that no line before it was cut in the middle.
    ASSERT_EQ(noticeAt % lineLength, 0u) << "cut at a line end";
    const size_t kept = noticeAt / lineLength;
    std::string expected;
    for (size_t i = 0; i < kept; ++i) expected += log[i] + "\r\n";
    expected += "[Lines left out, too long for one mail: " + std::to_string(400 - kept) + "]\r\n";
    EXPECT_EQ(text, expected);
    // One more line would reach the size of sendtext and leave no byte for the terminator.
    EXPECT_GE(text.size() + lineLength, sizeof sendtext) << "as many whole lines as fit";
}

TEST_F(MailDialog, WithoutStoredSettingsThePreferencesOpenInstead) {
    // Resetting again drops the settings that SetUp stored.
    docfix::ResetDocument();
    // Cleared so that a dialog found in hPref at the end was opened by this command.
    hPref = nullptr;
    EXPECT_EQ(open(), nullptr);
    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Describe(boxes[0]), "Must set SMTP server value before using mail | Mail Exception | stop");
    EXPECT_TRUE(plat::IsDialog(hPref));
}

TEST_F(MailDialog, FieldsThatDoNotFitOrHoldANulAreRefusedNotCut) {
    mailtest::ScriptedServer server(mailtest::Script{});
    mailtest::StoreSettings("127.0.0.1:" + std::to_string(server.port()), "me@example.org");
    struct Row {
        const char* what;
        std::string to;
        std::string box;
    } rows[] = {
        {"120 characters", std::string(108, 'x') + "@example.org",
         "The To: field is longer than 99 characters: the mail was not sent | Mail Exception | stop"},
        {"a pasted NUL", std::string("a@example.org\0b@example.org", 27),
         "The To: field holds a line break or NUL character: the mail was not sent | Mail Exception | stop"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        plat::Dialog* d = open();
        plat::TypeDlgItemText(d, IDC_MAIL_TO, row.to);
        // The global holds only a cut copy: 99 of the 120 characters, or the 13 before the NUL.
        // The box expected below shows that the mail is refused all the same, not sent to the
        // shortened address.
        EXPECT_EQ(std::strlen(to), row.to.find('\0') != std::string::npos ? 13u : 99u);
        send(d);
        auto boxes = qbxtest::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Describe(boxes[0]), row.box);
    }
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(MailDialog, AMailThreadThatCannotStartIsReported) {
    plat::Dialog* d = open();
    plat::FailNextThreadCreations(1);
    // Clicked directly because send() insists on a mail thread, which cannot exist here.
    plat::ClickDlgItem(d, IDC_OK);
    // Takes back a failure that was not used up, which would otherwise hit a later test's thread.
    plat::FailNextThreadCreations(0);
    EXPECT_FALSE(plat::IsDialog(d));
    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Describe(boxes[0]), "Error starting Mail Thread | Thread Exception | exclamation");
}

}  // namespace
