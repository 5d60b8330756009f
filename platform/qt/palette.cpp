// SPDX-License-Identifier: GPL-3.0-or-later
// Logical palettes. The displays this runs on are true colour: a palette is
// a stored table, and realising it maps every entry as it is.
#include "dc.h"

namespace plat {

Palette* CreatePalette(const std::vector<Color>& entries) { return new Palette{entries, false}; }

Palette* SelectPalette(DrawContext* dc, Palette* p, bool) {
    if (!dc || !p) return nullptr;
    Palette* old = dc->paletteId;
    dc->paletteId = p;
    dc->paletteSize = p->entries.size();
    return old;
}

int RealizePalette(DrawContext* dc) {
    // True colour: every entry is shown as it is.
    return dc ? static_cast<int>(dc->paletteSize) : 0;
}

void DeletePalette(Palette* p) {
    if (p && !p->stock) delete p;
}

bool DisplayHasPalette() { return false; }

}  // namespace plat
