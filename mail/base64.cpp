// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/base64.h"

int base64_encode(const unsigned char* data, size_t length, char* out, size_t size) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t needed = (length + 2) / 3 * 4;
    if (needed >= size) return -1;
    size_t o = 0;
    for (size_t i = 0; i < length; i += 3) {
        unsigned v = static_cast<unsigned>(data[i]) << 16;
        if (i + 1 < length) v |= static_cast<unsigned>(data[i + 1]) << 8;
        if (i + 2 < length) v |= data[i + 2];
        out[o++] = kDigits[(v >> 18) & 63];
        out[o++] = kDigits[(v >> 12) & 63];
        out[o++] = i + 1 < length ? kDigits[(v >> 6) & 63] : '=';
        out[o++] = i + 2 < length ? kDigits[v & 63] : '=';
    }
    out[o] = '\0';
    return static_cast<int>(o);
}
