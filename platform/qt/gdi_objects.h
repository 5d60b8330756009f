// SPDX-License-Identifier: GPL-3.0-or-later
// Pens, brushes, fonts, bitmaps and palettes: plain values behind the
// layer's opaque pointers. A context copies what it selects, so deleting an
// object that is still selected cannot leave the context pointing at freed memory.
#pragma once
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>

#include <string>
#include <vector>

#include "plat/draw.h"

namespace plat {

struct Pen {
    QPen pen;
    bool insideFrame = false;
    bool stock = false;
};

struct Brush {
    QBrush brush;
    bool stock = false;
};

struct Font {
    QFont font;
    int escapementTenths = 0;
    bool stock = false;
};

struct Bitmap {
    QImage image;  // RGB32
    int bitsPerPixel = 0;
};

struct Palette {
    std::vector<Color> entries;
    bool stock = false;
};

namespace qt {
Palette* DefaultPalette();
// The picture registered under `name` (RegisterBitmapResource); null if none.
QImage ResourceImage(const std::string& name);
inline QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }
}  // namespace qt

}  // namespace plat
