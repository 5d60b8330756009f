// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qbxtest {
namespace {

// Counts and classifies the pixels of a picture by region or by row. ForEach clips the rectangle
// to the picture and hands each pixel to a callback, with which CountPixels, CountColour and
// DistinctColours keep their tallies; TextLines asks CountPixels about one row at a time. A
// rectangle wholly outside the picture causes no calls and so counts as 0.
template <class F>
void ForEach(const plat::SurfacePixels& p, plat::Rect r, F&& f) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, p.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, p.width); ++x) f(p.at(x, y));
}

}  // namespace

bool IsDark(plat::Color c) { return c.r < 128 && c.g < 128 && c.b < 128; }

plat::Rect Whole(const plat::SurfacePixels& p) { return plat::Rect{0, 0, p.width, p.height}; }

int CountPixels(const plat::SurfacePixels& p, plat::Rect r, bool (*pick)(plat::Color)) {
    int n = 0;
    ForEach(p, r, [&](plat::Color c) { n += pick(c); });
    return n;
}

int CountColour(const plat::SurfacePixels& p, plat::Rect r, plat::Color colour) {
    int n = 0;
    ForEach(p, r, [&](plat::Color c) { n += c == colour; });
    return n;
}

int DistinctColours(const plat::SurfacePixels& p, plat::Rect r) {
    std::set<uint32_t> seen;
    // Packs the three channels into one number, so that 255, 0, 0 becomes 0xff0000 and equal
    // colours meet in the set.
    ForEach(p, r, [&](plat::Color c) { seen.insert((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b); });
    return static_cast<int>(seen.size());
}

RowColours ScanRow(const plat::SurfacePixels& p, int y) {
    RowColours s;
    for (int x = 0; x < p.width; ++x) {
        const plat::Color c = p.at(x, y);
        if (c == plat::Color{0, 0, 0}) {
            ++s.black;
            // The scan runs left to right, so the last black pixel wins; a row without black
            // leaves -1.
            s.blackEnd = x + 1;
        } else if (c == plat::Color{255, 255, 255}) {
            ++s.white;
        } else if (c == plat::Color{192, 192, 192}) {
            ++s.grey;
        } else {
            ++s.other;
        }
    }
    return s;
}

int TextLines(const plat::SurfacePixels& p, plat::Rect r) {
    int lines = 0;
    bool inLine = false;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, p.height); ++y) {
        const bool dark = CountPixels(p, plat::Rect{r.left, y, r.right, y + 1}, IsDark) > 0;
        // Only the step from a light row to a dark one counts: dark, dark, light, dark gives 2.
        if (dark && !inLine) ++lines;
        inLine = dark;
    }
    return lines;
}

plat::SurfacePixels LoadPicture(const std::string& path) {
    plat::SurfacePixels p;
    EXPECT_TRUE(plat::LoadPngPixels(path, &p)) << path;
    return p;
}

}  // namespace qbxtest
