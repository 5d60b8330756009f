// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/log_file.h"

#include <cstring>
#include <string>

#include "common/memory.h"
#include "common/results_log.h"
#include "plat/file_replace.h"

// The largest file opens in well under 2 s and 300 MB even when it is
// nothing but line feeds (16 million empty lines: the line table alone
// takes 128 MB); see bench/result_file_bench.cpp.
const size_t kMaxResultFileBytes = 16u << 20;

namespace {
std::string file_bytes(int begin, int end) {
    size_t total = 0;
    for (int z = begin; z < end; ++z) total += std::strlen(szGreeting[z]) + 2;
    std::string bytes;
    bytes.reserve(total);
    for (int z = begin; z < end; ++z) bytes.append(szGreeting[z]).append("\r\n");
    return bytes;
}
}  // namespace

int write_result_lines(const char* path, int begin, int end, std::FILE** keep) {
    const std::string bytes = file_bytes(begin, end);
    return plat::ReplaceFile(path, bytes.data(), bytes.size(), keep) ? 0 : -1;
}

const char* unusable_save_target(const char* path) {
    switch (plat::ExamineSaveTarget(path)) {
        case plat::SaveTarget::NotRegular:
            return "not a regular file";
        case plat::SaveTarget::NoDirectory:
            return "no such directory";
        default:
            break;
    }
    if (!plat::CanCreateBeside(path)) return "cannot create files in its directory";
    return nullptr;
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
