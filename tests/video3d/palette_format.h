// SPDX-License-Identifier: GPL-3.0-or-later
// The 8-bit window format that needs a palette (3 bits red, 3 green and 2
// blue, red lowest), for the geometry and the rendering tests alike.
#pragma once
#include "plat/gl.h"

namespace video3d {
inline plat::PixelFormatDescriptor format332() {
    plat::PixelFormatDescriptor d;
    d.flags = plat::kPixelDrawToWindow | plat::kPixelSupportOpenGL | plat::kPixelNeedPalette;
    d.colorBits = 8;
    d.redBits = 3;
    d.redShift = 0;
    d.greenBits = 3;
    d.greenShift = 3;
    d.blueBits = 2;
    d.blueShift = 6;
    return d;
}
}  // namespace video3d
