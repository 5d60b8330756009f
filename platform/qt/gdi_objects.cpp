// SPDX-License-Identifier: GPL-3.0-or-later
// Pens, brushes, fonts and the stock objects.
#include "gdi_objects.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace plat {
namespace qt {
namespace {

// The stock flag is what makes DeleteBrush leave the object alone, so one shared instance can be
// handed to callers that delete whatever they were given.
Brush* MakeStockBrush(QBrush b) {
    auto* brush = new Brush{std::move(b), true};
    return brush;
}

Pen* MakeStockPen(QPen p) {
    auto* pen = new Pen{std::move(p), false, true};
    return pen;
}

// The font comes by value, so trying out a size here leaves the caller's font as it was.
int FontHeight(QFont f, int pixelSize) {
    f.setPixelSize(pixelSize);
    return QFontMetrics(f).height();
}

// The largest pixel size whose character cell (ascent + descent) fits in `cell`.
int PixelSizeForCell(const QFont& f, int cell) {
    const int reference = 100;
    // First guess by proportion: if the face is 117 high at 100 pixels, a cell of 16 gives 1600 /
    // 117, rounded to 14. Heights do not grow exactly in step with sizes, so the loops below
    // correct the guess, first down while it is too tall, then up while the next size still fits.
    // The result is at least 1, even when that is taller than the cell.
    int p = std::max(1, static_cast<int>(std::lround(double(cell) * reference / std::max(1, FontHeight(f, reference)))));
    while (p > 1 && FontHeight(f, p) > cell) --p;
    // A face that does not scale (a bitmap font) must not keep this going.
    const int limit = std::max(4 * cell, 8);
    while (p < limit && FontHeight(f, p + 1) <= cell) ++p;
    return p;
}

QFont DefaultQFont() {
    // QApplication::font() is asked only once an application exists; before that a plain QFont
    // stands in.
    QFont f = QApplication::instance() ? QApplication::font() : QFont();
    // Pixel sizes do not depend on the resolution of the device drawn on.
    if (f.pixelSize() <= 0) f.setPixelSize(std::max(1, QFontInfo(f).pixelSize()));
    return f;
}

}  // namespace

Palette* DefaultPalette() {
    // Built on the first call and shared from then on; the sixteen entries are in a fixed order,
    // so an index keeps its colour.
    static Palette* palette = new Palette{
        {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
         {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255},
         {255, 0, 255}, {0, 255, 255}, {255, 255, 255}},
        true};
    return palette;
}

}  // namespace qt

// The caller owns the new pen and gives it back through DeletePen; its stock flag stays false, so
// that call really frees it.
Pen* CreatePen(PenStyle style, int width, Color c, PenCap cap, PenJoin join) {
    auto* pen = new Pen;
    QPen& p = pen->pen;
    p.setColor(qt::ToQColor(c));
    // Width 0 or 1: one pixel, whatever the transformation.
    p.setWidth(width <= 1 ? 0 : width);
    // InsideFrame is a solid line to Qt; the flag beside it is what FigureRect needs to move the
    // outline inwards.
    switch (style) {
        case PenStyle::Solid: p.setStyle(Qt::SolidLine); break;
        case PenStyle::Dash: p.setStyle(Qt::DashLine); break;
        case PenStyle::Dot: p.setStyle(Qt::DotLine); break;
        case PenStyle::DashDot: p.setStyle(Qt::DashDotLine); break;
        case PenStyle::Null: p.setStyle(Qt::NoPen); break;
        case PenStyle::InsideFrame:
            p.setStyle(Qt::SolidLine);
            pen->insideFrame = true;
            break;
    }
    // The cap asked for only matters for pens wider than one pixel, because thin ones are
    // overridden after this switch. The order of the two must stay.
    switch (cap) {
        case PenCap::Round: p.setCapStyle(Qt::RoundCap); break;
        case PenCap::Flat: p.setCapStyle(Qt::FlatCap); break;
        case PenCap::Square: p.setCapStyle(Qt::SquareCap); break;
    }
    // A one-pixel line leaves out its last point, as the system's lines do.
    if (width <= 1) p.setCapStyle(Qt::FlatCap);
    switch (join) {
        case PenJoin::Round: p.setJoinStyle(Qt::RoundJoin); break;
        case PenJoin::Miter: p.setJoinStyle(Qt::MiterJoin); break;
        case PenJoin::Bevel: p.setJoinStyle(Qt::BevelJoin); break;
    }
    return pen;
}

Brush* CreateSolidBrush(Color c) { return new Brush{QBrush(qt::ToQColor(c)), false}; }

Brush* CreateHatchBrush(HatchStyle h, Color c) {
    // This start value also serves a hatch value outside the enumeration.
    Qt::BrushStyle s = Qt::HorPattern;
    switch (h) {
        case HatchStyle::Horizontal: s = Qt::HorPattern; break;
        case HatchStyle::Vertical: s = Qt::VerPattern; break;
        case HatchStyle::FDiagonal: s = Qt::FDiagPattern; break;
        case HatchStyle::BDiagonal: s = Qt::BDiagPattern; break;
        case HatchStyle::Cross: s = Qt::CrossPattern; break;
        case HatchStyle::DiagCross: s = Qt::DiagCrossPattern; break;
    }
    return new Brush{QBrush(qt::ToQColor(c), s), false};
}

// The enumerator's value is the index, so the table must keep the order of StockBrush, and a new
// enumerator needs its entry at the same place.
Brush* GetStockBrush(StockBrush b) {
    static Brush* brushes[] = {
        qt::MakeStockBrush(QBrush(QColor(255, 255, 255))), qt::MakeStockBrush(QBrush(QColor(192, 192, 192))),
        qt::MakeStockBrush(QBrush(QColor(128, 128, 128))), qt::MakeStockBrush(QBrush(QColor(64, 64, 64))),
        qt::MakeStockBrush(QBrush(QColor(0, 0, 0))),       qt::MakeStockBrush(QBrush(Qt::NoBrush)),
    };
    return brushes[static_cast<int>(b)];
}

Pen* GetStockPen(StockPen p) {
    // Width 0 and a flat cap match what CreatePen gives a one-pixel pen, so stock and created thin
    // lines cover the same pixels.
    auto make = [](QColor c) {
        QPen pen(c, 0);
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    };
    static Pen* pens[] = {qt::MakeStockPen(make(QColor(255, 255, 255))), qt::MakeStockPen(make(QColor(0, 0, 0))),
                          qt::MakeStockPen(QPen(Qt::NoPen))};
    return pens[static_cast<int>(p)];
}

Font* CreateFont(const FontSpec& request) {
    QFont f = qt::DefaultQFont();
    if (!request.face.empty()) f.setFamily(QString::fromLatin1(request.face.c_str()));
    // Zero or less means no preference and becomes 400, the normal weight; the rest is clamped to
    // 1 to 1000, the range Qt accepts.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight <= 0 ? 400 : request.weight, 1, 1000)));
    f.setItalic(request.italic);
    f.setUnderline(request.underline);
    f.setStrikeOut(request.strikeOut);
    // The sign selects the meaning: above zero is the whole character cell, below zero the
    // character height, and zero keeps the default size. Face, weight and slant must be set by
    // now, because PixelSizeForCell measures this very font.
    if (request.height > 0) {
        f.setPixelSize(qt::PixelSizeForCell(f, request.height));
    } else if (request.height < 0) {
        f.setPixelSize(-request.height);  // a character height, without the internal leading
    }
    if (request.width > 0) {
        // Measured after the size is final, since the stretch is a percentage of the natural
        // width: 6 wanted where 8 is natural gives 75. A width of zero keeps the face's own
        // proportions.
        int natural = QFontMetrics(f).averageCharWidth();
        if (natural > 0) f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * request.width / natural)), 1, 4000));
    }
    // The angle is only carried beside the QFont; it has no effect on the measuring above.
    return new Font{f, request.escapementTenths, false};
}

Font* GetDefaultGuiFont() {
    // Taken once, at the first call; a later change of the application font does not reach it.
    static Font* font = new Font{qt::DefaultQFont(), 0, true};
    return font;
}

void DeletePen(Pen* p) {
    // Null and stock pens are ignored, so callers need not tell them apart from their own.
    if (p && !p->stock) delete p;
}

void DeleteBrush(Brush* b) {
    if (b && !b->stock) delete b;
}

void DeleteFont(Font* f) {
    if (f && !f->stock) delete f;
}

Color GetSysColorWindow() { return {255, 255, 255}; }
Color GetSysColorWindowText() { return {0, 0, 0}; }

}  // namespace plat
