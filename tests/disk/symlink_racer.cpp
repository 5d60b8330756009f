// SPDX-License-Identifier: GPL-3.0-or-later
// A hostile user for the disk tests: watches a directory and, the moment a
// file whose name begins with "tem" appears, puts a symlink to the target
// in its place. Runs until killed; prints how many swaps it made on SIGTERM.
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
volatile sig_atomic_t g_stop = 0;
void on_term(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: symlink_racer DIR TARGET\n");
        return 2;
    }
    const std::string dir = argv[1];
    const char* target = argv[2];
    struct sigaction sa {};
    sa.sa_handler = on_term;
    sigaction(SIGTERM, &sa, nullptr);
    int in = inotify_init1(IN_CLOEXEC);
    if (in < 0 || inotify_add_watch(in, dir.c_str(), IN_CREATE) < 0) {
        std::perror("inotify");
        return 1;
    }
    // Ready: the test waits for this line before it starts.
    std::printf("watching\n");
    std::fflush(stdout);
    long swaps = 0;
    alignas(struct inotify_event) char events[8192];
    while (!g_stop) {
        ssize_t n = read(in, events, sizeof events);
        if (n <= 0) continue;
        for (char* p = events; p < events + n;) {
            auto* e = reinterpret_cast<struct inotify_event*>(p);
            p += sizeof *e + e->len;
            if (e->len == 0 || std::strncmp(e->name, "tem", 3) != 0) continue;
            std::string link = dir + "/.swap";
            unlink(link.c_str());
            if (symlink(target, link.c_str()) == 0 && rename(link.c_str(), (dir + "/" + e->name).c_str()) == 0) ++swaps;
        }
    }
    std::printf("%ld\n", swaps);
    return 0;
}
