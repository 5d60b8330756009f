// SPDX-License-Identifier: GPL-3.0-or-later
// Result files: plain 8-bit text, one results-log line per line. Written
// with CR LF after every line; read back with every line feed ending a line
// and a CR just before it dropped, so that a saved file reads back as it
// was written and a file with bare line feeds keeps every character.
#pragma once
#include <cstddef>
#include <cstdio>

// Saves log lines [begin, end) as the file `path`: a complete new file
// replaces the old one, or nothing changes. 0 on success, -1 when it could
// not be written whole (last error set); with `keep`, the saved file stays
// open there.
int write_result_lines(const char* path, int begin, int end, std::FILE** keep = nullptr);
// Why a result file could not be saved as `path` (not a regular file, no
// such directory, a directory that takes no new files); nullptr when it can.
const char* unusable_save_target(const char* path);

// Larger files are refused: a result file holds a few kilobytes, and
// reading a big stray file line by line into the log would take minutes.
extern const size_t kMaxResultFileBytes;
enum { kReadOk = 0, kReadFailed = -1, kReadTooLarge = -2, kReadNoMemory = -3 };
// Reads the whole open file into a block from AllocateMemory (one spare
// byte at the end); *bytes and *size on success. Give it back with
// FreeMemory.
int read_whole_file(std::FILE* f, char** bytes, size_t* size);
