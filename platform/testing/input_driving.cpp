// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and the mouse wheel as the toolkit hands them to a window's client
// area, so that tests go through the layer's own translation.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include "help_access.h"
#include "plat/testing.h"
#include "window_impl.h"
#include "window_widgets.h"

namespace plat::testhooks {
namespace {

// Other, and a value outside the enum, come out as the letter A, a plain key that is none of the
// navigation keys named here.
int QtKey(Key key) {
    switch (key) {
        case Key::Escape: return Qt::Key_Escape;
        case Key::Up: return Qt::Key_Up;
        case Key::Down: return Qt::Key_Down;
        case Key::Left: return Qt::Key_Left;
        case Key::Right: return Qt::Key_Right;
        case Key::PageUp: return Qt::Key_PageUp;
        case Key::PageDown: return Qt::Key_PageDown;
        case Key::Home: return Qt::Key_Home;
        case Key::End: return Qt::Key_End;
        case Key::Other: break;
    }
    return Qt::Key_A;
}

}  // namespace

// True says that the surface was there and got both events, not that anything acted on the key.
bool PressKey(Window* w, Key key) {
    return qt::OnUi(false, [w, key] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->surface) return false;
        QKeyEvent press(QEvent::KeyPress, QtKey(key), Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, QtKey(key), Qt::NoModifier);
        // sendEvent runs the handlers before it returns and does not take ownership, so the events
        // can live on the stack.
        QCoreApplication::sendEvent(impl->surface, &press);
        QCoreApplication::sendEvent(impl->surface, &release);
        return true;
    });
}

// Sends the press alone, with no release after it. False when there is no help window widget.
bool PressHelpWindowKey(Key key) {
    return qt::OnUi(false, [key] {
        QWidget* page = qt::HelpWindowWidget();
        if (!page) return false;
        QKeyEvent press(QEvent::KeyPress, QtKey(key), Qt::NoModifier);
        QCoreApplication::sendEvent(page, &press);
        return true;
    });
}

bool TurnWheel(Window* w, int eighths) {
    return qt::OnUi(false, [w, eighths] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->surface) return false;
        // The middle of the surface, so 101 by 60 gives (50.5, 30).
        const QPointF at(impl->surface->width() / 2.0, impl->surface->height() / 2.0);
        // The angle is in eighths of a degree: 120 is 15 degrees, one notch of a common wheel, and
        // a positive value turns away from the user. The pixel delta stays null, as with a wheel
        // that reports only angles.
        QWheelEvent e(at, impl->surface->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(impl->surface, &e);
        return true;
    });
}

}  // namespace plat::testhooks
