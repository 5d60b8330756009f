// SPDX-License-Identifier: GPL-3.0-or-later
// The message text of a mail: the results log's lines, or the text the user
// edited, with CR LF line ends and within the message buffer's size.
#pragma once
#include <cstddef>
#include <string>

constexpr size_t kMailTextSize = 19600;  // the message text with its terminator

// Lines [begin, end) of `lines`, each followed by CR LF, into `out` of
// `size` bytes. A text that does not fit is cut after the last whole line
// that leaves room for a closing line saying how many lines were left out.
void fill_mail_text(char* out, size_t size, char* const* lines, int begin, int end);
// An edited text, its line ends (LF, CR or CR LF) made CR LF, cut the same way.
void copy_mail_text(char* out, size_t size, const std::string& edited);
