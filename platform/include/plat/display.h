// SPDX-License-Identifier: GPL-3.0-or-later
// The display that programs started from here would open.
#pragma once
#include <string>

#include "plat/geometry.h"

namespace plat {

// Size in pixels of the screen of the X display named by $DISPLAY, asked of
// the display server itself, so it is known even when this program runs
// without a screen of its own (batch mode). {0, 0} when there is none.
Size DisplayScreenSize();

// The OpenGL implementation a window on that display gets, as glGetString
// names it; all empty without a display or OpenGL there.
struct DisplayGL {
    std::string vendor, renderer, version;
};
// Asked over a connection of its own, with a rendering context on a small
// window that is never shown; it takes a few milliseconds, so it is asked
// once and the answer kept.
DisplayGL DisplayOpenGL();

}  // namespace plat
