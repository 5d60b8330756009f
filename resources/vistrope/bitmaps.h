// SPDX-License-Identifier: GPL-3.0-or-later
// vistrope's bitmap resources, embedded from the BMP files beside this header.
#pragma once
#include "resources/embedded.h"

extern const BitmapResource vistrope_bitmaps[];
extern const int vistrope_bitmaps_count;

// Makes the bitmaps known to the drawing layer under their names; false
// when one is refused.
bool register_vistrope_bitmaps();
