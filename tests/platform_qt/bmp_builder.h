// SPDX-License-Identifier: GPL-3.0-or-later
// Builds small uncompressed BMP files in memory for the drawing tests.
#pragma once
#include <cstdint>
#include <vector>

#include "plat/geometry.h"

namespace qttest {

// `pixels` are row-major, top row first. For 1, 4 and 8 bits per pixel the
// palette is made of the distinct colours in order of first use.
std::vector<uint8_t> MakeBmp(int width, int height, int bitsPerPixel, const std::vector<plat::Color>& pixels);

}  // namespace qttest
