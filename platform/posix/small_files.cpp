// SPDX-License-Identifier: GPL-3.0-or-later
#include "small_files.h"

#include <fstream>
#include <sstream>

namespace plat {

std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream s;
    // Copies until end of file rather than by size, since /proc files can report size 0.
    s << in.rdbuf();
    return s.str();
}

}  // namespace plat
