// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/quobrix/icon.h"

#include "plat/draw.h"

bool register_quobrix_icon() {
    bool ok = true;
    // The call comes before && ok, so one refused entry does not stop the later ones.
    for (int i = 0; i < quobrix_icons_count; ++i)
        ok = plat::RegisterBitmapResource(quobrix_icons[i].name, quobrix_icons[i].data, quobrix_icons[i].size) && ok;
    return ok;
}
