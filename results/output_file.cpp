// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/output_file.h"

#include <cerrno>
#include <cstdio>

#include "plat/error.h"
#include "plat/file_replace.h"

// Picks the destination of a finished text by its path and keeps to one failure rule for both:
// false, with the platform layer's last error set.
bool is_standard_output(const std::string& path) { return path == "-"; }

bool write_output_file(const std::string& path, const std::string& text) {
    if (!is_standard_output(path)) return plat::ReplaceFile(path, text.data(), text.size(), nullptr);
    // Cleared first so that an error left by earlier code is not reported; EIO stands in when a
    // failed write or flush sets none.
    errno = 0;
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!ok) plat::SetLastError(errno != 0 ? static_cast<uint32_t>(errno) : EIO);
    return ok;
}
