// SPDX-License-Identifier: GPL-3.0-or-later
// Where a top-level window is and may be put: its size when the program
// gives none, its last normal place (for a program that remembers it), and
// whether a place still lies on a screen.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "plat/window.h"
#include "window_impl.h"

namespace plat {
namespace qt {

QRect AvailableArea() {
    const Size forced = ScreenSizeOverride();
    if (forced.cx > 0 && forced.cy > 0) return QRect(0, 0, forced.cx, forced.cy);
    QScreen* s = QApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace qt

Size DefaultTopLevelSize() {
    const QRect area = qt::OnUi(QRect(0, 0, 1024, 768), [] { return qt::AvailableArea(); });
    // Three quarters of each side, as desktops size a new main window.
    return Size{area.width() * 3 / 4, area.height() * 3 / 4};
}

Rect GetNormalWindowRect(Window* w) {
    return qt::OnUi(Rect{}, [w] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->outer || !impl->outer->isWindow()) return Rect{};
        QWidget* top = impl->outer;
        // Maximised or minimised: the place it goes back to, by the frame's
        // corner as GetWindowRect and MoveWindow have it.
        const QRect normal = (top->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
                                 ? top->normalGeometry()
                                 : top->geometry();
        const QPoint frameOffset = top->pos() - top->geometry().topLeft();
        const QPoint corner = normal.topLeft() + frameOffset;
        return Rect{corner.x(), corner.y(), corner.x() + normal.width(), corner.y() + normal.height()};
    });
}

bool IsPlaceOnAScreen(const Rect& r) {
    return qt::OnUi(false, [r] {
        // The band along the top, where the title bar is, must be reachable.
        const QRect band(r.left, r.top, std::max(r.width(), 1), 32);
        const Size forced = qt::ScreenSizeOverride();
        if (forced.cx > 0 && forced.cy > 0) {
            const QRect part = band & QRect(0, 0, forced.cx, forced.cy);
            return part.width() >= 64 && part.height() >= 16;
        }
        for (QScreen* s : QApplication::screens()) {
            const QRect part = band & s->availableGeometry();
            if (part.width() >= 64 && part.height() >= 16) return true;
        }
        return false;
    });
}

}  // namespace plat
