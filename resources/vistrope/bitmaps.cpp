// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/vistrope/bitmaps.h"

#include "plat/draw.h"

bool register_vistrope_bitmaps() {
    bool ok = true;
    // Each entry is tried even after a refusal, since && ok stands behind the call.
    for (int i = 0; i < vistrope_bitmaps_count; ++i)
        ok = plat::RegisterBitmapResource(vistrope_bitmaps[i].name, vistrope_bitmaps[i].data, vistrope_bitmaps[i].size) && ok;
    return ok;
}
