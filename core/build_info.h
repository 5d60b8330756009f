// How this program was built: what a result's reader needs to know to
// trust its figures (an unoptimized or sanitizer build measures itself).
#pragma once
#include <string>

struct BuildInfo {
    std::string compiler;    // "GCC 12.2.0", "Clang 14.0.6"
    std::string buildType;   // the build's configuration, "RelWithDebInfo"
    bool optimized = false;
    std::string sanitizer;   // "", "address", "thread"
};

BuildInfo program_build_info();
