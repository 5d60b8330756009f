// SPDX-License-Identifier: GPL-3.0-or-later
// The invalid region and Msg::Paint, the backing image's size, scrolling
// its pixels, and showing it. Paint is delivered from the event loop (at low
// priority, after the events already queued) or at once by UpdateWindow
// on the user-interface thread, which works while the event loop stands still.
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <cstring>

#include "dc.h"
#include "dispatcher.h"
#include "window_impl.h"
#include "window_widgets.h"

namespace plat {
namespace qt {
namespace {

void FillRegion(QImage& image, const QRegion& r, const QColor& c) {
    if (image.isNull() || r.isEmpty()) return;
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : r) p.fillRect(rect, c);
}

// Moves the pixels by (dx, dy) within the image; rows and spans overlap.
void ShiftPixels(QImage& image, int dx, int dy) {
    const int w = image.width(), h = image.height();
    if (std::abs(dx) >= w || std::abs(dy) >= h) return;
    const int span = (w - std::abs(dx)) * 4;
    const int srcX = dx < 0 ? -dx : 0, dstX = dx > 0 ? dx : 0;
    auto moveRow = [&](int y) {
        const uchar* src = image.constScanLine(y - dy) + srcX * 4;
        uchar* dst = image.scanLine(y) + dstX * 4;
        std::memmove(dst, src, span);
    };
    if (dy > 0) {
        for (int y = h - 1; y >= dy; --y) moveRow(y);
    } else {
        for (int y = 0; y < h + dy; ++y) moveRow(y);
    }
}

// Drawing done on other threads is shown at most this often: showing copies
// the image twice (once under its lock, which the drawing threads then wait
// for), and a display shows no more pictures a second than this anyway.
constexpr std::chrono::milliseconds kShowInterval{16};

// The first tick at or after `t` of a clock shared by all windows, so that
// windows drawn at the same time are shown in one repaint of their frame.
std::chrono::steady_clock::time_point NextShowTick(std::chrono::steady_clock::time_point t) {
    using std::chrono::steady_clock;
    const auto tick = std::chrono::duration_cast<steady_clock::duration>(kShowInterval);
    const auto ticks = (t.time_since_epoch() + tick - steady_clock::duration(1)) / tick;
    return steady_clock::time_point(ticks * tick);
}

// Drawing requested after this is shown again (user-interface thread).
void ShowDrawing(const std::shared_ptr<Backing>& backing, Window* w) {
    if (IsUiThread()) backing->lastShow = std::chrono::steady_clock::now();
    backing->showQueued.store(false);
    if (auto impl = Lookup(w); impl && impl->surface) impl->surface->update();
}

void PostPaint(Window* w) {
    PostEvent(
        [w] {
            if (auto impl = Lookup(w)) DeliverPendingPaint(impl);
        },
        EventPriority::Low);
}

}  // namespace

void SyncClientSize(const std::shared_ptr<WindowImpl>& impl) {
    if (!impl->surface) return;
    const QSize s = impl->surface->size();
    QSize old;
    {
        Backing& b = *impl->backing;
        std::lock_guard<std::mutex> lock(b.mu);
        old = b.size;
        if (s != old) {
            // Keep what was drawn; the new area gets the background.
            EndPainting(b);
            QImage image;
            if (!s.isEmpty()) {
                image = QImage(s, QImage::Format_RGB32);
                image.fill(b.background);
                if (!b.image.isNull()) {
                    QPainter p(&image);
                    p.setCompositionMode(QPainter::CompositionMode_Source);
                    p.drawImage(0, 0, b.image);
                }
            }
            b.image = image;
            b.size = s;
            b.invalid &= QRegion(0, 0, s.width(), s.height());
        }
    }
    if (!impl->created || impl->destroying || s == impl->deliveredSize) return;
    impl->deliveredSize = s;
    Deliver(impl, Msg::Size, static_cast<uintptr_t>(s.width()), s.height());
    QRegion fresh(0, 0, s.width(), s.height());
    if (!impl->cls.redrawOnResize) fresh -= QRegion(0, 0, old.width(), old.height());
    AddInvalid(impl, fresh, true);
}

void AddInvalid(const std::shared_ptr<WindowImpl>& impl, const QRegion& r, bool erase) {
    bool post = false;
    {
        Backing& b = *impl->backing;
        std::lock_guard<std::mutex> lock(b.mu);
        QRegion add = r & QRegion(0, 0, b.size.width(), b.size.height());
        if (add.isEmpty()) return;
        b.invalid += add;
        if (erase) b.eraseInvalid = true;
        post = !b.paintPosted;
        b.paintPosted = true;
    }
    if (post) PostPaint(impl->handle);
}

void DeliverPendingPaint(const std::shared_ptr<WindowImpl>& impl) {
    Backing& b = *impl->backing;
    {
        std::lock_guard<std::mutex> lock(b.mu);
        b.paintPosted = false;
        if (b.invalid.isEmpty()) return;
    }
    if (impl->inPaint || impl->destroying || !impl->created) return;
    impl->inPaint = true;
    impl->begunPaint = false;
    Deliver(impl, Msg::Paint, 0, 0);
    impl->inPaint = false;
    if (!impl->begunPaint) {
        // The procedure did not paint: validate, as the default processing would.
        EndPaint(impl->handle, BeginPaint(impl->handle, nullptr));
    }
    // Invalidated while painting (or a nested paint gave way to this one).
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(b.mu);
        post = !b.invalid.isEmpty() && !b.paintPosted;
        if (post) b.paintPosted = true;
    }
    if (post) PostPaint(impl->handle);
}

void RequestShow(const std::shared_ptr<Backing>& backing, Window* w) {
    if (!w) return;
    if (IsUiThread()) {
        if (auto impl = Lookup(w); impl && impl->surface) impl->surface->update();
        return;
    }
    if (backing->showQueued.exchange(true)) return;
    PostToUiThread([backing, w] {
        auto impl = Lookup(w);
        const auto now = std::chrono::steady_clock::now();
        const auto earliest = backing->lastShow + kShowInterval;
        if (now >= earliest || !impl || !impl->surface || !IsUiThread()) {
            ShowDrawing(backing, w);
            return;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(NextShowTick(earliest) - now);
        QTimer::singleShot(static_cast<int>(wait.count()), Qt::PreciseTimer, impl->surface.data(),
                           [backing, w] { ShowDrawing(backing, w); });
    });
}

}  // namespace qt

bool InvalidateRect(Window* w, const Rect* r, bool erase) {
    auto impl = qt::Lookup(w);
    if (!impl) return false;
    QRegion region = r ? QRegion(r->left, r->top, r->width(), r->height()) : QRegion(0, 0, INT32_MAX / 2, INT32_MAX / 2);
    qt::AddInvalid(impl, region, erase);
    return true;
}

bool UpdateWindow(Window* w) {
    auto impl = qt::Lookup(w);
    if (!impl) return false;
    if (!IsUiThread()) return true;  // the posted paint will come
    qt::DeliverPendingPaint(impl);
    if (impl->IsTopLevel()) {
        qt::ShowTopLevelNow(impl);
    } else if (impl->surface && impl->surface->isVisible()) {
        impl->surface->repaint();
    }
    return true;
}

bool ScrollWindow(Window* w, int dx, int dy) {
    auto impl = qt::Lookup(w);
    if (!impl) return false;
    QRegion uncovered;
    {
        qt::Backing& b = *impl->backing;
        std::lock_guard<std::mutex> lock(b.mu);
        const int cw = b.size.width(), ch = b.size.height();
        QRegion all(0, 0, cw, ch);
        uncovered = all - all.translated(dx, dy);
        if (!b.image.isNull()) {
            qt::EndPainting(b);
            qt::ShiftPixels(b.image, dx, dy);
            if (b.erases) qt::FillRegion(b.image, uncovered, b.background);
        }
        // What was waiting to be painted moved with the pixels.
        b.invalid = b.invalid.translated(dx, dy) & all;
    }
    qt::AddInvalid(impl, uncovered, false);
    qt::RequestShow(impl->backing, w);
    return true;
}

DrawContext* BeginPaint(Window* w, Rect* paintRect) {
    if (paintRect) *paintRect = {};
    auto impl = qt::Lookup(w);
    if (!impl) return nullptr;
    QRegion region;
    {
        qt::Backing& b = *impl->backing;
        std::lock_guard<std::mutex> lock(b.mu);
        region.swap(b.invalid);
        if (b.eraseInvalid && b.erases && !region.isEmpty()) {
            qt::EndPainting(b);
            qt::FillRegion(b.image, region, b.background);
        }
        b.eraseInvalid = false;
    }
    if (IsUiThread()) impl->begunPaint = true;
    DrawContext* dc = qt::NewContext(impl->backing, w);
    dc->clipped = true;
    dc->clip = region;
    if (paintRect) {
        QRect r = region.boundingRect();
        *paintRect = Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    return dc;
}

void EndPaint(Window* w, DrawContext* dc) {
    ReleaseDC(w, dc);
    if (auto impl = qt::Lookup(w)) qt::RequestShow(impl->backing, w);
}

}  // namespace plat
