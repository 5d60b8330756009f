// The display that programs started from here would open.
#pragma once
#include "plat/geometry.h"

namespace plat {

// Size in pixels of the screen of the X display named by $DISPLAY, asked of
// the display server itself, so it is known even when this program runs
// without a screen of its own (batch mode). {0, 0} when there is none.
Size DisplayScreenSize();

}  // namespace plat
