#include "ui/result_file.h"

#include <cstdio>
#include <cstring>

#include "core/results_log.h"

int write_result_lines(const char* path, int begin, int end) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return -1;
    bool ok = true;
    for (int z = begin; z < end && ok; ++z) {
        size_t n = std::strlen(szGreeting[z]);
        ok = std::fwrite(szGreeting[z], 1, n, f) == n && std::fwrite("\r\n", 1, 2, f) == 2;
    }
    if (std::fclose(f) != 0) ok = false;
    return ok ? 0 : -1;
}
