// SPDX-License-Identifier: GPL-3.0-or-later
// The mailer's fixed buffers at exactly their size, each with a guard
// behind it that must stay untouched: the reply line buffer of the SMTP
// reply reader, and the message text built from the log or the dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mail/mail_text.h"
#include "mail/smtp_reply.h"

namespace {

constexpr char kGuardByte = 0x5A;

template <size_t N>
struct Guarded {
    char buffer[N];
    char guard[32];
    Guarded() {
        std::memset(buffer, '#', sizeof buffer);
        std::memset(guard, kGuardByte, sizeof guard);
    }
    bool guard_intact() const {
        for (char c : guard)
            if (c != kGuardByte) return false;
        return true;
    }
};

struct Bytes {
    std::string data;
    size_t pos = 0;
};

int next_byte(void* source, char* ch) {
    auto* b = static_cast<Bytes*>(source);
    if (b->pos == b->data.size()) return 4016;
    *ch = b->data[b->pos++];
    return 0;
}

void note_line(void* context, const char* line) { static_cast<std::vector<std::string>*>(context)->push_back(line); }

TEST(BufferEdges, AReplyLineOfTheBuffersSizeAndLonger) {
    const size_t size = kSmtpReplySize;  // 254 bytes and a terminator
    struct Case {
        const char* what;
        size_t length;  // of the line, its CR LF included
    } cases[] = {
        {"one byte less than the buffer", size - 1},
        {"exactly the buffer", size},
        {"one byte more", size + 1},
        {"four times as long", 4 * size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = "250 " + std::string(c.length - 6, 'x') + "\r\n";
        Bytes stream{line + "354 next reply\r\n"};
        Guarded<kSmtpReplySize> g;
        std::vector<std::string> seen;
        int failure = 0;
        EXPECT_EQ(read_smtp_reply(g.buffer, SmtpReplyReader{next_byte, &stream, note_line, &seen}, &failure), 250);
        EXPECT_TRUE(g.guard_intact()) << "nothing written past the buffer";
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], line.substr(0, size - 1)) << "the line, its tail lost when it does not fit";
        EXPECT_EQ(read_smtp_reply(g.buffer, SmtpReplyReader{next_byte, &stream, nullptr, nullptr}, &failure), 354)
            << "the rest of the long line is not taken for the next reply";
        EXPECT_TRUE(g.guard_intact());
    }
}

TEST(BufferEdges, AMailTextOfTheBuffersSizeIsKeptWholeOrCut) {
    // Lines of 98 bytes and CR LF: the last one sized so that the text is
    // one byte less than the buffer (kept whole, with its terminator) or
    // exactly the buffer (cut at a line end, with the notice).
    for (size_t total : {kMailTextSize - 1, kMailTextSize}) {
        SCOPED_TRACE(total);
        std::vector<std::string> lines;
        size_t used = 0;
        while (used + 100 + 100 <= total) {
            lines.push_back(std::string(98, 'a' + lines.size() % 26));
            used += 100;
        }
        lines.push_back(std::string(total - used - 2, 'z'));
        std::vector<char*> pointers;
        for (std::string& l : lines) pointers.push_back(l.data());
        std::string whole;
        for (const std::string& l : lines) whole += l + "\r\n";
        ASSERT_EQ(whole.size(), total);

        Guarded<kMailTextSize> log, edited;
        fill_mail_text(log.buffer, sizeof log.buffer, pointers.data(), 0, static_cast<int>(lines.size()));
        copy_mail_text(edited.buffer, sizeof edited.buffer, whole);
        for (const auto* g : {&log, &edited}) {
            EXPECT_TRUE(g->guard_intact()) << "nothing written past the buffer";
            const std::string text(g->buffer, strnlen(g->buffer, sizeof g->buffer));
            ASSERT_LT(text.size(), sizeof g->buffer) << "terminated inside the buffer";
            // Compared whole, without printing 19,600 bytes on failure.
            if (total < kMailTextSize) {
                EXPECT_TRUE(text == whole) << "a text that fits is kept whole";
            } else {
                const std::string notice = "[Lines left out, too long for one mail: 1]\r\n";
                EXPECT_TRUE(text == whole.substr(0, whole.size() - lines.back().size() - 2) + notice)
                    << "cut before the last line, with the notice";
            }
        }
    }
}

}  // namespace
