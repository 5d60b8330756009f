// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the SMTP reply reader over any byte stream, reply after
// reply until the stream ends. Each line it shows must be the stream's next
// line (up to its line feed) cut to fit the 255-byte buffer and
// NUL-terminated inside it; a reply must end at its first line whose fourth
// byte is not '-', and its code must be that line's leading digits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mail/smtp_reply.h"

namespace {

struct Stream {
    const uint8_t* data;
    size_t size, pos;
};

int next_byte(void* source, char* ch) {
    auto* s = static_cast<Stream*>(source);
    if (s->pos == s->size) return 4016;  // the server has gone
    *ch = static_cast<char>(s->data[s->pos++]);
    return 0;
}

struct Seen {
    const char* line;  // the reader's buffer
    std::vector<std::string> lines;
};

void on_line(void* context, const char* text) {
    auto* seen = static_cast<Seen*>(context);
    if (text != seen->line || std::memchr(text, '\0', kSmtpReplySize) == nullptr) std::abort();
    seen->lines.emplace_back(text);
}

// The next whole line of the stream as the reader must keep it, or false at its end.
bool model_line(const uint8_t* data, size_t size, size_t* pos, std::string* line) {
    if (*pos == size) return false;
    const void* lf = std::memchr(data + *pos, '\n', size - *pos);
    if (lf == nullptr) return false;
    size_t end = static_cast<const uint8_t*>(lf) - data + 1;
    line->assign(reinterpret_cast<const char*>(data) + *pos, end - *pos);
    *pos = end;
    if (line->size() > kSmtpReplySize - 1) line->resize(kSmtpReplySize - 1);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy exactly as large as the input, so that any read past it shows.
    std::vector<uint8_t> bytes(data, data + size);
    Stream stream{bytes.data(), bytes.size(), 0};
    size_t modelPos = 0;
    for (;;) {
        char line[kSmtpReplySize];
        Seen seen{line, {}};
        int failure = 0;
        int code = read_smtp_reply(line, SmtpReplyReader{next_byte, &stream, on_line, &seen}, &failure);
        if (std::memchr(line, '\0', sizeof line) == nullptr) std::abort();
        // What the reply had to be.
        std::vector<std::string> lines;
        std::string l;
        bool whole = false;
        while (model_line(bytes.data(), bytes.size(), &modelPos, &l)) {
            lines.push_back(l);
            if (!(l.size() >= 4 && l[3] == '-')) {
                whole = true;
                break;
            }
        }
        if (seen.lines.size() != lines.size()) {
            // The reader shows every line it has ended; a cut-off last line is
            // not shown, and the stream's end is its failure.
            std::abort();
        }
        // A line shows up to its first NUL, as a C string does.
        for (size_t i = 0; i < lines.size(); ++i)
            if (seen.lines[i] != lines[i].substr(0, lines[i].find('\0'))) std::abort();
        if (!whole) {
            if (code != -1 || failure != 4016) std::abort();
            return 0;
        }
        int expected = 0;
        const std::string& last = lines.back();
        for (size_t i = 0; i < last.size() && last[i] >= '0' && last[i] <= '9' && expected < 100000; ++i)
            expected = expected * 10 + (last[i] - '0');
        if (code != expected) std::abort();
    }
}
