// SPDX-License-Identifier: GPL-3.0-or-later
// A socket library that asks for the retry with service "25" and reports a
// host name too long for HELO, writing each call it gets to the file named
// by FAKE_GENSOCK_LOG.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void note(const char* what, const char* detail = "") {
    const char* path = std::getenv("FAKE_GENSOCK_LOG");
    if (path == nullptr) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s%s\n", what, detail);
        std::fclose(f);
    }
}
int g_handle;
}  // namespace

FAKE_EXPORT int gensock_connect(const char*, const char* service, void** pst) {
    note("connect ", service);
    if (std::strcmp(service, "smtp") == 0) return 4014;
    *pst = &g_handle;
    return 0;
}
FAKE_EXPORT int gensock_getchar(void*, int, char*) { return 4011; }
FAKE_EXPORT int gensock_put_data(void*, const char*, unsigned long) {
    note("put_data");
    return 0;
}
FAKE_EXPORT int gensock_close(void*) {
    note("close");
    return 0;
}
FAKE_EXPORT int gensock_gethostname(char* name, int length) {
    note("gethostname");
    if (length < 301) return 4015;
    std::memset(name, 'h', 300);
    name[300] = '\0';
    return 0;
}
FAKE_EXPORT int gensock_put_data_buffered(void*, const char*, unsigned long) { return 0; }
FAKE_EXPORT int gensock_put_data_flush(void*) { return 0; }
