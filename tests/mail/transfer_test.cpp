// SPDX-License-Identifier: GPL-3.0-or-later
// The message as it goes over the wire after DATA, the header in front of
// it, and the message text built from the log within its buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/mail_header.h"
#include "mail/mail_text.h"
#include "mail/smtp_client.h"
#include "support/msgbox_recorder.h"

namespace {

// Checks how a mail is put together and sent: the header, the text copied into a buffer of fixed
// size, and the bytes that go to the socket. For the last, the socket library's function pointers
// are set to recorders that append to one string, which is then compared byte for byte. That
// string, the pointers and the failure limit are shared by the transfer tests, so each transfer
// clears the string, sets the pointers and begins a session before it sends.
std::string g_wire;
int g_failAfter = -1;  // fail the put after this many bytes (-1: never)

// A put that would pass the limit is refused whole, while one that ends exactly on it is taken:
// with a limit of 4 the wire can hold "H: v" and no more.
int record_put(socktag, const char* data, unsigned long length) {
    if (g_failAfter >= 0 && g_wire.size() + length > static_cast<size_t>(g_failAfter)) return GENSOCK_ERR_CLOSED;
    g_wire.append(data, length);
    return 0;
}
int record_flush(socktag) { return 0; }

// Only for messages that must go through, as it expects the success value 1. The recorders ignore
// the socket, so a null one will do.
std::string transfer(const std::string& message) {
    g_wire.clear();
    pgensock_put_data_buffered = record_put;
    pgensock_put_data_flush = record_flush;
    begin_mail_session(nullptr);
    EXPECT_EQ(transform_and_send_edit_data(nullptr, message.c_str()), 1);
    return g_wire;
}

// The receiver takes a line with a single dot as the end and strips one leading dot from other
// lines, so leading dots are doubled. The end mark must start a line: "last" gets CR LF and then
// the dot, while text that already ends in CR LF gets the dot alone. A soft break vanishes from
// the wire, so "one", CR CR LF, " two" becomes "one two"; the blank line after the header ends
// this rule.
TEST(Transfer, DotsCarriageReturnsSoftBreaksAndTheEndMark) {
    struct Case {
        const char* what;
        std::string message, wire;
    } cases[] = {
        {"a line starting with a dot gets a second one", "H: v\r\n\r\n.hidden\r\nx\r\n", "H: v\r\n\r\n..hidden\r\nx\r\n.\r\n"},
        {"a line that is only a dot cannot end the message", "H: v\r\n\r\na\r\n.\r\nb\r\n", "H: v\r\n\r\na\r\n..\r\nb\r\n.\r\n"},
        {"a dot inside a line is sent once", "H: v\r\n\r\nscore 1.5\r\n", "H: v\r\n\r\nscore 1.5\r\n.\r\n"},
        {"no final line feed: the end mark starts a line", "H: v\r\n\r\nlast", "H: v\r\n\r\nlast\r\n.\r\n"},
        {"an empty message still ends", "", "\r\n.\r\n"},
        {"a second CR in a row is dropped", "H: v\r\n\r\nx\r\r\ny\r\n", "H: v\r\n\r\nx\r\ny\r\n.\r\n"},
        {"CR CR LF inside the header is a soft break", "Subject: one\r\r\n two\r\n\r\nb\r\n", "Subject: one two\r\n\r\nb\r\n.\r\n"},
        {"after the header CR CR LF is an ordinary line end", "H: v\r\n\r\nb\r\r\nc\r\n", "H: v\r\n\r\nb\r\nc\r\n.\r\n"},
        {"without a header end there is no soft break", "a\r\r\nb\r\n", "a\r\nb\r\n.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(transfer(c.message), c.wire);
    }
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

// No line on the wire is longer than 998 bytes (CR LF not counted): the
// text after the break starts a new line, with its dot doubled there.
TEST(Transfer, LinesAreBrokenAt998Bytes) {
    const std::string x998(998, 'x');
    // The doubled dot in numbers: a dot and 997 x are 998 bytes, but the second dot makes 999. The
    // first line therefore keeps two dots and 996 x, and the last x moves to a line of its own.
    struct Case {
        const char* what;
        std::string body, wire;
    } cases[] = {
        {"998 bytes stay whole", x998 + "\r\n", x998 + "\r\n"},
        {"999 bytes are broken", x998 + "y\r\n", x998 + "\r\ny\r\n"},
        {"2,000 bytes, twice", x998 + x998 + "zzzz\r\n", x998 + "\r\n" + x998 + "\r\nzzzz\r\n"},
        {"a dot after the break starts a line", x998 + ".y\r\n", x998 + "\r\n..y\r\n"},
        {"a doubled dot counts", "." + std::string(997, 'x') + "\r\n", ".." + std::string(996, 'x') + "\r\nx\r\n"},
        {"the last line, without its end", x998 + "y", x998 + "\r\ny\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each body follows the same short header, so the long line is always in the body. Each
        // expected body ends in CR LF, so the end mark here is only the dot and its line end.
        EXPECT_EQ(transfer("H: v\r\n\r\n" + c.body), "H: v\r\n\r\n" + c.wire + ".\r\n");
    }
}

TEST(Transfer, AFailedPutStopsTheTransferAndIsReportedOnce) {
    // The steps of transfer() are repeated here because that function expects success.
    g_wire.clear();
    g_failAfter = 4;
    pgensock_put_data_buffered = record_put;
    pgensock_put_data_flush = record_flush;
    begin_mail_session(nullptr);
    EXPECT_EQ(transform_and_send_edit_data(nullptr, "H: v\r\n\r\nbody\r\n"), GENSOCK_ERR_CLOSED);
    // Put back before the checks, since the limit is shared with the other transfers.
    g_failAfter = -1;
    EXPECT_EQ(g_wire, "H: v");
    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error 4016 in function gensock_put_data_buffered ");
    EXPECT_EQ(boxes[0].caption, "Sockets Exception");
    EXPECT_TRUE(mail_failure_reported);
}

TEST(Header, LinesInOrderWithTheDateAndTheMailerLine) {
    // Months count from 1 and weekday 0 is Sunday, so 3 gives Mar and 6 gives Sat.
    plat::LocalTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 7;
    t.weekday = 6;
    t.hour = 9;
    t.minute = 5;
    t.second = 3;
    t.zone = "CET";
    char out[2048];
    int n = compose_mail_header(out, sizeof out, t,
                                {"me@example.org", "me@example.org", "Results", "a@example.org, b@example.org", "c@example.org"});
    const std::string full =
        "Date: Sat, 07 Mar 2026 09:05:03 CET\r\nFrom: me@example.org\r\nSender: me@example.org\r\nSubject: Results\r\n"
        "To: a@example.org, b@example.org\r\nCc: c@example.org\r\n"
        "X-Mailer: <Tarnwell version 2.0b - recompile> \r\n\r\n";
    EXPECT_EQ(std::string(out), full);
    // The result is the length without the closing zero.
    EXPECT_EQ(n, static_cast<int>(full.size()));

    // The weekday is printed from its field and not worked out from the date, so setting it to 0
    // is enough to get Sun.
    t.month = 12;
    t.weekday = 0;
    t.zone = "CEST";
    compose_mail_header(out, sizeof out, t, {"me@example.org", "me@example.org", "", "a@example.org", ""});
    EXPECT_EQ(std::string(out),
              "Date: Sun, 07 Dec 2026 09:05:03 CEST\r\nFrom: me@example.org\r\nSender: me@example.org\r\n"
              "To: a@example.org\r\nX-Mailer: <Tarnwell version 2.0b - recompile> \r\n\r\n")
        << "no subject and no Cc: neither line";

    // The Date and From lines take 38 and 22 bytes and would fit in 64, so this also shows that
    // lines already composed are withdrawn.
    EXPECT_EQ(compose_mail_header(out, 64, t, {"me@example.org", "me@example.org", "", "a@example.org", ""}), -1);
    EXPECT_STREQ(out, "") << "a header that does not fit leaves nothing half-written";
}

TEST(MailText, TheLogInCrLfLinesCutAtALineEndWithANotice) {
    // The casts only suit the parameter type: string literals must not be written to, so
    // fill_mail_text may only read its lines.
    char* two[] = {const_cast<char*>("line1"), const_cast<char*>("line2")};
    char out[kMailTextSize];
    fill_mail_text(out, sizeof out, two, 0, 2);
    EXPECT_STREQ(out, "line1\r\nline2\r\n");
    // The last two arguments are the first line and one past the last, so 1 and 2 select the
    // second line alone.
    fill_mail_text(out, sizeof out, two, 1, 2);
    EXPECT_STREQ(out, "line2\r\n") << "only the painted range";

    std::vector<std::string> texts(10, "xxxxxxxxxx");
    std::vector<char*> lines;
    for (std::string& s : texts) lines.push_back(s.data());
    const std::string notice7 = "[Lines left out, too long for one mail: 7]\r\n";
    // Each line takes 12 bytes with its CR LF and the notice 44, so the size is 36 + 44 + 1 = 81.
    const size_t size = 3 * 12 + notice7.size() + 1;  // three whole lines and the notice, exactly
    // The 16 spare bytes keep a write past the given size inside the vector, where the check of
    // small[size] can see it.
    std::vector<char> small(size + 16, '#');
    fill_mail_text(small.data(), size, lines.data(), 0, 10);
    EXPECT_EQ(std::string(small.data()), "xxxxxxxxxx\r\nxxxxxxxxxx\r\nxxxxxxxxxx\r\n" + notice7);
    EXPECT_EQ(small[size], '#') << "nothing written past the buffer";
    // In 80 bytes three lines and the notice no longer fit, so two lines stay, 24 + 44 + 1 = 69
    // bytes, and the notice counts 8.
    fill_mail_text(small.data(), size - 1, lines.data(), 0, 10);
    EXPECT_EQ(std::string(small.data()), "xxxxxxxxxx\r\nxxxxxxxxxx\r\n[Lines left out, too long for one mail: 8]\r\n")
        << "one byte less: a line fewer";

    std::string longLine(200, 'y');
    char* one[] = {longLine.data()};
    char tiny[60];
    fill_mail_text(tiny, sizeof tiny, one, 0, 1);
    EXPECT_STREQ(tiny, "[Lines left out, too long for one mail: 1]\r\n") << "never half a line";
}

TEST(MailText, EditedLineEndsBecomeCrLf) {
    char out[64];
    copy_mail_text(out, sizeof out, "a\nb\r\nc\rd");
    EXPECT_STREQ(out, "a\r\nb\r\nc\r\nd");
    // The length is given because the string would otherwise end at the zero byte, which the copy
    // must drop.
    copy_mail_text(out, sizeof out, std::string("n\0ul\n", 5));
    EXPECT_STREQ(out, "nul\r\n");
}

}  // namespace
