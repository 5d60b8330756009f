// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/page_charts.h"

#include <cstdint>

namespace qbxtest {

namespace {

// Finds the base64 SVG data addresses in a page's src attributes and decodes them to text.
// ChartSvgs cuts out what lies between the fixed prefix and the closing quote, and from_base64
// unpacks it.
std::string from_base64(const std::string& text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t word = 0;
    int bits = 0;
    for (char c : text) {
        const size_t v = digits.find(c);
        if (v == std::string::npos) break;  // '=' ends it
        word = word << 6 | static_cast<uint32_t>(v);
        bits += 6;
        // Each digit brings 6 bits: after the second, 12 are held, 8 go out as a byte and 4 wait
        // for the next digit.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((word >> bits) & 0xff);
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> ChartSvgs(const std::string& html) {
    std::vector<std::string> out;
    const std::string start = "src=\"data:image/svg+xml;base64,";
    for (size_t at = html.find(start); at != std::string::npos; at = html.find(start, at + 1)) {
        const size_t from = at + start.size();
        out.push_back(from_base64(html.substr(from, html.find('"', from) - from)));
    }
    return out;
}

}  // namespace qbxtest
