// SPDX-License-Identifier: GPL-3.0-or-later
// A picture file embedded in a program at build time (embed.cmake).
#pragma once
#include <cstddef>

struct BitmapResource {
    const char* name;
    const unsigned char* data;
    size_t size;
};
