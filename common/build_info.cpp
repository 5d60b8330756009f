// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/build_info.h"

#ifndef QBX_COMPILER
// Reports facts fixed when this source is compiled: compiler and build type come from macros with
// fallbacks here, the optimization and sanitizer fields from what the compiler defines.
#define QBX_COMPILER "unknown"
#endif
#ifndef QBX_BUILD_TYPE
#define QBX_BUILD_TYPE ""
#endif

// GCC names the sanitizers by macros, Clang by features.
#if defined(__SANITIZE_ADDRESS__)
#define QBX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QBX_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QBX_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QBX_TSAN 1
#endif
#endif

BuildInfo program_build_info() {
    BuildInfo b;
    b.compiler = QBX_COMPILER;
    b.buildType = QBX_BUILD_TYPE;
#if defined(__OPTIMIZE__)
    b.optimized = true;
#endif
#if defined(QBX_ASAN)
    // Address is tested first, so it wins when both macros are set.
    b.sanitizer = "address";
#elif defined(QBX_TSAN)
    b.sanitizer = "thread";
#endif
    return b;
}
