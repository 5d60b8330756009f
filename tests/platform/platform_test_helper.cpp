// SPDX-License-Identifier: GPL-3.0-or-later
// A small second program for the platform tests: ends with a chosen code,
// sleeps, writes through buffered streams before ExitProcess, or plays the
// first or second copy of a single-instance program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "plat/instance.h"
#include "plat/process.h"

namespace {

void BroughtForward() {
    // A later copy asked: the first copy's work is done.
    plat::ExitProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 100;
    std::string mode = argv[1];
    if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
    if (mode == "sleep" && argc == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (mode == "flush" && argc == 3) {
        // Both kinds of buffered output, with no newline to flush them early.
        if (!std::freopen(argv[2], "w", stdout)) return 101;
        std::fputs("stdio ", stdout);
        std::cout << "iostream";
        plat::ExitProcess(7);
    }
    if (mode == "signal" && argc == 3) return plat::SignalFirstInstance(argv[2]) ? 0 : 1;
    if (mode == "listen" && argc == 3) {
        // Serves until a later copy asks (exit 0) or for at most 20 s (exit 3).
        if (!plat::ListenForLaterInstances(argv[2], BroughtForward)) return 2;
        std::this_thread::sleep_for(std::chrono::seconds(20));
        return 3;
    }
    if (mode == "lock" && argc == 4) {
        // Holds the start-up lock for the given time; 1 when it was not free.
        plat::StartupLock* lock = plat::AcquireStartupLock(argv[2], 0);
        if (!lock) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
        plat::ReleaseStartupLock(lock);
        return 0;
    }
    return 100;
}
