// Getting and releasing contexts, selecting objects, text colours and modes.
#include "dc.h"

#include "plat/draw.h"

namespace plat {
namespace qt {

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

}  // namespace qt

DrawContext* GetDC(Window* w) {
    auto impl = qt::Lookup(w);
    if (!impl) return nullptr;
    return qt::NewContext(impl->backing, w);
}

bool ReleaseDC(Window*, DrawContext* dc) {
    if (!dc) return false;
    delete dc;
    return true;
}

Pen* SelectPen(DrawContext* dc, Pen* p) {
    if (!dc || !p) return nullptr;
    Pen* old = dc->penId;
    dc->penId = p;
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
