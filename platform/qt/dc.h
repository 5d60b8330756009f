// The drawing context: where it draws (a window's backing image, kept alive
// by the context) and the selected objects. Every drawing call locks the
// image, paints with a QPainter of its own and asks for the window to be shown.
#pragma once
#include <QPainter>
#include <QPoint>
#include <QRegion>

#include <memory>

#include "gdi_objects.h"
#include "window_impl.h"

namespace plat {

struct DrawContext {
    std::shared_ptr<qt::Backing> backing;
    Window* window = nullptr;
    Pen* penId = nullptr;
    Pen pen;
    Brush* brushId = nullptr;
    Brush brush;
    Font* fontId = nullptr;
    Font font;
    Palette* paletteId = nullptr;
    size_t paletteSize = 0;
    QColor textColor{0, 0, 0};
    QColor bkColor{255, 255, 255};
    BkMode bkMode = BkMode::Opaque;
    QPoint position;
    bool clipped = false;  // a paint context draws only into the area being painted
    QRegion clip;
};

namespace qt {

// A context on the window's image with the default objects selected.
DrawContext* NewContext(const std::shared_ptr<Backing>& backing, Window* w);

// Runs `draw(painter)` on the context's image under its lock, then shows the
// window. False for a null context.
template <class F>
bool DrawOn(DrawContext* dc, F&& draw) {
    if (!dc || !dc->backing) return false;
    {
        std::lock_guard<std::mutex> lock(dc->backing->mu);
        QImage& image = dc->backing->image;
        if (image.isNull()) return true;
        QPainter p(&image);
        if (dc->clipped) p.setClipRegion(dc->clip);
        p.setBackground(dc->bkColor);
        p.setBackgroundMode(dc->bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        draw(p);
    }
    RequestShow(dc->backing, dc->window);
    return true;
}

}  // namespace qt
}  // namespace plat
