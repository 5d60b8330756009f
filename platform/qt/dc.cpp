// SPDX-License-Identifier: GPL-3.0-or-later
// Getting and releasing contexts, selecting objects, text colours and modes.
#include "dc.h"

#include "plat/draw.h"

namespace plat {
namespace qt {

// Creates and frees drawing contexts, opens painters on a backing image and keeps the selected
// objects. A backing has one open painter at a time, named by its painter field, and PainterFor
// ends the previous one before it begins its own. Selections and colours change only the context;
// background colour and mode reach the painter at the next PainterFor call.
DrawContext* NewContext(const std::shared_ptr<Backing>& backing, Window* w) {
    auto* dc = new DrawContext;
    dc->backing = backing;
    dc->window = w;
    dc->penId = GetStockPen(StockPen::Black);
    dc->pen = *dc->penId;
    dc->brushId = GetStockBrush(StockBrush::White);
    dc->brush = *dc->brushId;
    dc->fontId = GetDefaultGuiFont();
    dc->font = *dc->fontId;
    dc->paletteId = DefaultPalette();
    dc->paletteSize = dc->paletteId->entries.size();
    return dc;
}

void EndPainting(Backing& b) {
    if (!b.painter) return;
    b.painter->end();
    b.painter = nullptr;
}

QPainter* PainterFor(DrawContext* dc, const DrawSetup& setup) {
    Backing& b = *dc->backing;
    if (b.image.isNull()) return nullptr;
    QPainter& p = dc->painter;
    const std::thread::id self = std::this_thread::get_id();
    if (b.painter != &p || dc->painterThread != self) {
        // Font engines are kept per thread: another thread opens its own.
        EndPainting(b);
        if (!p.begin(&b.image)) return nullptr;
        b.painter = &p;
        dc->painterThread = self;
        // Set only on opening: a painter that is still open keeps its clip, which is why a draw
        // function has to put it back.
        if (dc->clipped) p.setClipRegion(dc->clip);
    }
    if (p.background().color() != dc->bkColor) p.setBackground(dc->bkColor);
    const Qt::BGMode mode = dc->bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode;
    if (p.backgroundMode() != mode) p.setBackgroundMode(mode);
    if (setup.transform) {
        if (p.worldTransform() != *setup.transform) p.setWorldTransform(*setup.transform);
    } else if (!p.worldTransform().isIdentity()) {
        // The previous call on this open painter may have left a transformation behind.
        p.resetTransform();
    }
    if (p.compositionMode() != setup.composition) p.setCompositionMode(setup.composition);
    return &p;
}

}  // namespace qt

DrawContext* GetDC(Window* w) {
    auto impl = qt::Lookup(w);
    if (!impl) return nullptr;
    return qt::NewContext(impl->backing, w);
}

bool ReleaseDC(Window*, DrawContext* dc) {
    if (!dc) return false;
    if (dc->backing) {
        std::lock_guard<std::mutex> lock(dc->backing->mu);
        // Another context may have its painter open on the same image, and that one stays. Our own
        // has to end before the delete, or the backing would point into freed memory.
        if (dc->backing->painter == &dc->painter) qt::EndPainting(*dc->backing);
    }
    delete dc;
    return true;
}

Pen* SelectPen(DrawContext* dc, Pen* p) {
    if (!dc || !p) return nullptr;
    Pen* old = dc->penId;
    dc->penId = p;
    // A copy taken now: later changes to *p do not show in this context until it is selected
    // again.
    dc->pen = *p;
    return old;
}

Brush* SelectBrush(DrawContext* dc, Brush* b) {
    if (!dc || !b) return nullptr;
    Brush* old = dc->brushId;
    dc->brushId = b;
    dc->brush = *b;
    return old;
}

Font* SelectFont(DrawContext* dc, Font* f) {
    if (!dc || !f) return nullptr;
    Font* old = dc->fontId;
    dc->fontId = f;
    dc->font = *f;
    return old;
}

void SetTextColor(DrawContext* dc, Color c) {
    if (dc) dc->textColor = qt::ToQColor(c);
}

void SetBkColor(DrawContext* dc, Color c) {
    if (dc) dc->bkColor = qt::ToQColor(c);
}

void SetBkMode(DrawContext* dc, BkMode m) {
    if (dc) dc->bkMode = m;
}

}  // namespace plat
