// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/mail_text.h"

#include <cstdio>
#include <cstring>

namespace {

// `text` holds whole lines ending in CR LF, except perhaps a last partial one.
void fit(char* out, size_t size, const std::string& text) {
    if (size == 0) return;
    if (text.size() < size) {
        std::memcpy(out, text.c_str(), text.size() + 1);
        return;
    }
    // Line ends, so that the cut can step back a line at a time.
    size_t lines = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') ++lines;
    // The text is not empty here, since it is at least `size` bytes long and size is above 0.
    if (text.back() != '\n') ++lines;
    size_t cut = text.rfind('\n', size - 1);
    cut = cut == std::string::npos ? 0 : cut + 1;
    // The notice counts the dropped lines, so it is formatted anew for each cut. With size 100 and
    // five 30-byte lines, cuts at 90 and 60 leave too little room for its 44 bytes; 30 fits and
    // reports 4.
    for (;;) {
        size_t kept = 0;
        for (size_t i = 0; i < cut; ++i)
            if (text[i] == '\n') ++kept;
        char notice[96];
        int n = std::snprintf(notice, sizeof notice, "[Lines left out, too long for one mail: %zu]\r\n", lines - kept);
        size_t noticeLength = n > 0 ? static_cast<size_t>(n) : 0;
        if (cut + noticeLength < size || cut == 0) {
            size_t take = cut + noticeLength < size ? cut : 0;
            std::memcpy(out, text.data(), take);
            size_t room = size - 1 - take;
            // With no line kept, even the notice may be too long and is itself cut.
            size_t tail = noticeLength < room ? noticeLength : room;
            std::memcpy(out + take, notice, tail);
            out[take + tail] = '\0';
            return;
        }
        // text[cut - 1] is the last kept line's own LF, so the search starts one byte before it.
        size_t previous = cut >= 2 ? text.rfind('\n', cut - 2) : std::string::npos;
        cut = previous == std::string::npos ? 0 : previous + 1;
    }
}

}  // namespace

void fill_mail_text(char* out, size_t size, char* const* lines, int begin, int end) {
    std::string text;
    for (int i = begin; i < end; ++i) {
        text += lines[i];
        text += "\r\n";
    }
    fit(out, size, text);
}

void copy_mail_text(char* out, size_t size, const std::string& edited) {
    std::string text;
    text.reserve(edited.size() + edited.size() / 16);
    for (size_t i = 0; i < edited.size(); ++i) {
        char c = edited[i];
        if (c == '\r' || c == '\n') {
            text += "\r\n";
            // Skipping the LF of a CR LF pair keeps it from counting as a second line end.
            if (c == '\r' && i + 1 < edited.size() && edited[i + 1] == '\n') ++i;
        } else if (c != '\0') {
            text += c;
        }
    }
    fit(out, size, text);
}
