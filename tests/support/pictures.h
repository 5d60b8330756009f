// SPDX-License-Identifier: GPL-3.0-or-later
// Looking at screenshots: what a picture shows, region by region.
#pragma once
#include <string>

#include "plat/pixels.h"

namespace qbxtest {

// Text and lines drawn in the window-text colour.
bool IsDark(plat::Color c);
plat::Rect Whole(const plat::SurfacePixels& p);
// Pixels inside `r` (clipped to the picture) that `pick` accepts.
int CountPixels(const plat::SurfacePixels& p, plat::Rect r, bool (*pick)(plat::Color));
int CountColour(const plat::SurfacePixels& p, plat::Rect r, plat::Color c);
// How many different colours `r` holds.
int DistinctColours(const plat::SurfacePixels& p, plat::Rect r);
// The colours along row `y`: black, white and light grey (the progress
// window's), and anything else.
struct RowColours {
    int black = 0, white = 0, grey = 0, other = 0;
    int blackEnd = -1;  // one past the last black pixel
};
RowColours ScanRow(const plat::SurfacePixels& p, int y);
// How many bands of rows inside `r` hold dark pixels, each band separated
// from the next by a row without any: the lines of text a region shows.
int TextLines(const plat::SurfacePixels& p, plat::Rect r);
// The picture in a PNG file; an empty one (and a test failure) if unreadable.
plat::SurfacePixels LoadPicture(const std::string& path);

}  // namespace qbxtest
