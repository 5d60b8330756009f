// Result files: plain 8-bit text, one results-log line per line. Written
// with CR LF after every line; read back with every line feed ending a line
// and the byte before it (the CR of a CR LF pair) turned into a blank.
#pragma once
#include <cstddef>
#include <cstdio>

#include "plat/window.h"

// Writes log lines [begin, end) to path, replacing its content. 0 on
// success, -1 when the file could not be written whole.
int write_result_lines(const char* path, int begin, int end);
// Writes log lines [0, end) to an open file and flushes it. 0, or -1 when
// any write failed (a full disk, say).
int write_log_lines(std::FILE* f, int end);

// Larger files are refused: a result file holds a few kilobytes, and
// reading a big stray file line by line into the log would take minutes.
extern const size_t kMaxResultFileBytes;
enum { kReadOk = 0, kReadFailed = -1, kReadTooLarge = -2, kReadNoMemory = -3 };
// Reads the whole open file into a block from AllocateMemory (one spare
// byte at the end); *bytes and *size on success. Give it back with
// FreeMemory.
int read_whole_file(std::FILE* f, char** bytes, size_t* size);
// Appends the lines held in bytes[0, size) to the log, repainting hWnd;
// the buffer is changed in place. Bytes after the last line feed are ignored.
void append_result_lines(plat::Window* hWnd, char* bytes, size_t size);
