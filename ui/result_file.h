// Result files: one log line per line, each ending in CR LF.
#pragma once

// Writes log lines [begin, end) to path, replacing its content. 0 on
// success, -1 when the file could not be written whole.
int write_result_lines(const char* path, int begin, int end);
