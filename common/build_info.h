// SPDX-License-Identifier: GPL-3.0-or-later
// How this program was built: what a result's reader needs to know to
// trust its figures (an unoptimized or sanitizer build measures itself).
#pragma once
#include <string>

struct BuildInfo {
    std::string compiler;    // "g++ 12.2.0", "clang++ 14.0.6", as --version names it
    std::string buildType;   // the build's configuration, "RelWithDebInfo" ("" when none)
    bool optimized = false;
    std::string sanitizer;   // "", "address", "thread"
};

BuildInfo program_build_info();
