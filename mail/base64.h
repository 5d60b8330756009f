// SPDX-License-Identifier: GPL-3.0-or-later
// Base64 (RFC 4648, with padding), for the SMTP login.
#pragma once
#include <cstddef>

// Encodes `length` bytes of `data` into `out` of `size` bytes with a
// terminator; the encoded length, or -1 when it does not fit.
int base64_encode(const unsigned char* data, size_t length, char* out, size_t size);
