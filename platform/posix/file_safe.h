// SPDX-License-Identifier: GPL-3.0-or-later
// File names made from object names (pipe, lock and socket names) in the
// runtime directory.
#pragma once
#include <string>

namespace plat::posix {

// Keeps letters, digits, '.', '-' and '_'; anything else becomes '_', and a
// name that would be empty or hidden gets a leading '_'.
inline std::string FileSafe(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_';
        out += ok ? c : '_';
    }
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out;
}

}  // namespace plat::posix
