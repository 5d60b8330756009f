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
// The picture in a PNG file; an empty one (and a test failure) if unreadable.
plat::SurfacePixels LoadPicture(const std::string& path);

}  // namespace qbxtest
