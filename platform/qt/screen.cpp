// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's size (overridable for tests and batch mode), screenshots of
// a window's widgets, and where the display server has a window.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <optional>

#include "window_access.h"
#include "window_impl.h"
#include "window_widgets.h"

namespace plat {
namespace {
// Reports the screen size, fits top-level windows onto the screen, finds a window's native place
// and saves its picture. A size override counts only when both numbers are positive, and it then
// replaces the real screen for GetScreenSize and KeepOnScreen alike. Work on widgets in
// NativePlaceOf and GrabWindowToPng goes through OnUi, while KeepOnScreen touches its widget
// directly.
std::atomic<int> g_overrideWidth{0}, g_overrideHeight{0};
}  // namespace

namespace qt {

bool NativePlaceOf(Window* w, NativePlace* out) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    const std::optional<NativePlace> place = OnUi(std::optional<NativePlace>(), [=]() -> std::optional<NativePlace> {
        auto impl = Lookup(w);
        if (!impl || !impl->outer || !impl->surface || !impl->outer->isVisible()) return std::nullopt;
        QWidget* top = impl->outer->window();
        NativePlace p;
        p.xwindow = static_cast<uint64_t>(top->winId());
        // The surface's corner is measured from the top-level widget, whose native id is reported,
        // and not from the screen.
        const QPoint at = impl->surface->mapTo(top, QPoint(0, 0));
        p.clientOffset = Point{at.x(), at.y()};
        p.clientSize = Size{impl->surface->width(), impl->surface->height()};
        return p;
    });
    if (!place) return false;
    *out = *place;
    return true;
}

void KeepOnScreen(QWidget* top) {
    QRect screen;
    if (const int w = g_overrideWidth.load(), h = g_overrideHeight.load(); w > 0 && h > 0) {
        screen = QRect(0, 0, w, h);
    } else if (QScreen* s = top->screen() ? top->screen() : QApplication::primaryScreen()) {
        screen = s->availableGeometry();
    } else {
        return;
    }
    // The frame's real margins once the window manager has told them, else
    // room for a usual title bar and border.
    QMargins frame(4, 28, 4, 4);
    // Equal rectangles mean that no decoration is known yet, so the estimate above stays.
    if (top->isVisible() && top->frameGeometry() != top->geometry()) {
        const QRect f = top->frameGeometry(), g = top->geometry();
        frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    // With an 800 pixel high, 1000 wide screen and the estimated margins, room is 992x768. A
    // 1200x700 window shrinks to 992x700, and its outer size is 1000x732.
    const QSize room(screen.width() - frame.left() - frame.right(), screen.height() - frame.top() - frame.bottom());
    const QSize size = top->size().boundedTo(room).expandedTo(QSize(1, 1));
    const QSize outer(size.width() + frame.left() + frame.right(), size.height() + frame.top() + frame.bottom());
    // Where the frame's corner is asked for (move() places the frame).
    const QPoint at = top->testAttribute(Qt::WA_Moved) ? top->pos() : screen.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // Uses left plus width because QRect::right() is one less. In the example above a centred
    // window asks for x = 499 - 500 = -1, and the clamp makes it 0.
    const int x = std::clamp(at.x(), screen.left(), screen.left() + screen.width() - outer.width());
    const int y = std::clamp(at.y(), screen.top(), screen.top() + screen.height() - outer.height());
    if (size != top->size()) top->resize(size);
    top->move(x, y);
}

}  // namespace qt

Size qt::ScreenSizeOverride() { return Size{g_overrideWidth.load(), g_overrideHeight.load()}; }

void SetScreenSizeOverride(Size s) {
    // Height goes first because readers load width first: when an override is set from zero,
    // whoever sees the new width also sees the new height.
    g_overrideHeight.store(s.cy);
    g_overrideWidth.store(s.cx);
}

Size GetScreenSize() {
    const int w = g_overrideWidth.load(), h = g_overrideHeight.load();
    if (w > 0 && h > 0) return Size{w, h};
    return qt::OnUi(Size{}, [] {
        QScreen* screen = QApplication::primaryScreen();
        // This is the full screen, whereas KeepOnScreen uses the available area without panels.
        return screen ? Size{screen->size().width(), screen->size().height()} : Size{};
    });
}

bool GrabWindowToPng(Window* w, const std::string& path) {
    return qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->outer) return false;
        return impl->outer->grab().save(QString::fromStdString(path), "PNG");
    });
}

}  // namespace plat
