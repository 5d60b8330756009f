// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/run_reference.h"

namespace history {

// The lambda refuses an empty string, so a bare "@-" is no reference, while "@-0" passes and leads
// find_run to the same run as "@last".
bool is_run_reference(const std::string& text) {
    auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
    return digits(text) || text == "@last" || (text.rfind("@-", 0) == 0 && digits(text.substr(2)));
}

bool is_store_reference(const std::string& text) {
    // Splits at the last colon: "a:b:17" gives the host "a:b", which the loop below refuses for
    // its own colon.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || !is_run_reference(text.substr(colon + 1))) return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace history
