// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels read back from the display, for tests and pictures.
#pragma once
#include <string>
#include <vector>

#include "plat/geometry.h"

namespace plat {

// Row by row from the top.
struct SurfacePixels {
    int width = 0, height = 0;
    std::vector<Color> pixels;
    Color at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
bool SaveSurfacePixelsPng(const SurfacePixels& p, const std::string& path);
// Reads a PNG file (a screenshot a test took); false when it cannot.
bool LoadPngPixels(const std::string& path, SurfacePixels* out);

}  // namespace plat
