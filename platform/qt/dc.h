// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing context: where it draws (a window's backing image, kept alive
// by the context) and the selected objects. Every drawing call locks the
// image, paints with the context's painter and asks for the window to be
// shown. The painter stays open on the image from one call to the next, as
// long as no other context or thread draws there and nothing replaces the
// image: opening one costs more than many a small drawing.
#pragma once
#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <thread>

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
    // Open on the backing's image while backing->painter points here; used
    // under the backing's lock only, by the thread that opened it.
    QPainter painter;
    std::thread::id painterThread;
};

namespace qt {

// A context on the window's image with the default objects selected.
DrawContext* NewContext(const std::shared_ptr<Backing>& backing, Window* w);

// What a drawing call needs of the painter beyond the context's state.
struct DrawSetup {
    const QTransform* transform = nullptr;  // null: none
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
};

// The context's painter on its image with the context's clip and background
// and `setup` in force, opened now or still open from the last call; null
// for a null image. Under the backing's lock.
QPainter* PainterFor(DrawContext* dc, const DrawSetup& setup);

// Runs `draw(painter)` on the context's image under its lock, then shows the
// window. False for a null context. A `draw` that changes the painter's
// clip, transformation or font puts them back (save and restore).
template <class F>
bool DrawOn(DrawContext* dc, F&& draw, const DrawSetup& setup = {}) {
    if (!dc || !dc->backing) return false;
    {
        std::lock_guard<std::mutex> lock(dc->backing->mu);
        QPainter* p = PainterFor(dc, setup);
        if (!p) return true;
        draw(*p);
    }
    RequestShow(dc->backing, dc->window);
    return true;
}

}  // namespace qt
}  // namespace plat
