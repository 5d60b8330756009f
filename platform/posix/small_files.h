// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's small text files (/proc, /sys, /etc/os-release), read whole.
#pragma once
#include <string>

namespace plat {

// The file's text, or "" when it cannot be read.
std::string ReadSmallFile(const std::string& path);

}  // namespace plat
