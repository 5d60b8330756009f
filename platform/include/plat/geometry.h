// SPDX-License-Identifier: GPL-3.0-or-later
// Plain geometry and colour types shared by windows and drawing.
#pragma once
#include <cstdint>

namespace plat {

struct Point { int x = 0, y = 0; };
struct Size { int cx = 0, cy = 0; };
// left/top inclusive, right/bottom exclusive
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
struct Color {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

}  // namespace plat
