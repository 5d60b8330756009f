// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a rectangle of an X drawable into plain pixels (units that talk to
// the X server themselves: the OpenGL surfaces and the screen grab).
#pragma once
#include <X11/Xlib.h>

#include "plat/pixels.h"

namespace plat::qt {

bool ReadXPixels(Display* d, Drawable from, int x, int y, unsigned width, unsigned height, SurfacePixels* out);

}  // namespace plat::qt
