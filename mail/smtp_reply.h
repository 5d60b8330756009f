// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one SMTP reply from a byte source: its lines up to the last
// (the one whose fourth character is not '-'), and the code at its start.
// Free of the socket library, so that it can be driven by any byte stream.
#pragma once
#include <cstddef>

constexpr size_t kSmtpReplySize = 255;  // one reply line with its terminator

// The next byte into *ch: 0, or a failure code that ends the reply.
using SmtpByteSource = int (*)(void* source, char* ch);
// Called with every line of the reply, NUL-terminated, cut to fit.
using SmtpLineSeen = void (*)(void* context, const char* line);

struct SmtpReplyReader {
    SmtpByteSource next = nullptr;
    void* source = nullptr;
    SmtpLineSeen seen = nullptr;  // may be null
    void* context = nullptr;
};

// Reads lines into `line` (a line longer than the buffer loses its tail)
// until one is not a continuation; returns the number at the start of that
// last line (its leading decimal digits, 0 when there are none), or -1 with
// the source's failure code in *failure.
int read_smtp_reply(char (&line)[kSmtpReplySize], const SmtpReplyReader& reader, int* failure);
