#include "ui/result_file.h"

#include <climits>
#include <cstring>

#include "core/memory.h"
#include "core/results_log.h"
#include "ui/frame.h"

const size_t kMaxResultFileBytes = 64u << 20;

namespace {
bool write_lines(std::FILE* f, int begin, int end) {
    bool ok = true;
    for (int z = begin; z < end && ok; ++z) {
        size_t n = std::strlen(szGreeting[z]);
        ok = std::fwrite(szGreeting[z], 1, n, f) == n && std::fwrite("\r\n", 1, 2, f) == 2;
    }
    return ok;
}
}  // namespace

int write_log_lines(std::FILE* f, int end) {
    bool ok = write_lines(f, 0, end);
    if (std::fflush(f) != 0) ok = false;
    return ok ? 0 : -1;
}

int write_result_lines(const char* path, int begin, int end) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return -1;
    bool ok = write_lines(f, begin, end);
    if (std::fclose(f) != 0) ok = false;
    return ok ? 0 : -1;
}

int read_whole_file(std::FILE* f, char** bytes, size_t* size) {
    if (std::fseek(f, 0, SEEK_END) != 0) return kReadFailed;
    long end = std::ftell(f);
    if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0) return kReadFailed;
    size_t n = static_cast<size_t>(end);
    if (n > kMaxResultFileBytes) return kReadTooLarge;
    int err = 0;
    char* buf = static_cast<char*>(AllocateMemory(n + 1, &err));
    if (buf == nullptr || err != 0) return kReadNoMemory;
    // A file that shrank meanwhile gives what it still holds.
    size_t got = std::fread(buf, 1, n, f);
    if (got < n && std::ferror(f)) {
        FreeMemory(buf, &err);
        return kReadFailed;
    }
    *bytes = buf;
    *size = got;
    return kReadOk;
}

void append_result_lines(plat::Window* hWnd, char* bytes, size_t size) {
    num = 0;
    // A line that lands below the window's last line would be repainted to
    // the same picture: only lines that show are appended with a repaint,
    // and one repaint at the end brings the painted range up to date. A
    // long file thus opens in seconds, not minutes.
    int shown = INT_MAX;
    if (hWnd != nullptr && nYChar > 0) shown = nVPos + plat::GetClientRect(hWnd).height() / nYChar + 1;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != '\n') continue;
        if (i > start) bytes[i - 1] = ' ';
        bytes[i] = '\0';
        output_string(num < shown ? hWnd : nullptr, bytes + start);
        start = i + 1;
    }
    if (hWnd != nullptr) {
        plat::InvalidateRect(hWnd, nullptr, false);
        plat::UpdateWindow(hWnd);
    }
}
