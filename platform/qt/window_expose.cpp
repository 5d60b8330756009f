// SPDX-License-Identifier: GPL-3.0-or-later
// Getting a top-level window onto the screen while the user-interface thread
// does not turn its event loop (it runs a whole benchmark inside one command).
//
// Qt paints a top-level window only once the display has exposed it, and it
// learns of the expose from the event loop: a window shown during a run
// would stay blank, and every later repaint of it would be dropped. So a
// synchronous update of a top-level window that is shown but not yet
// exposed waits, within a bound, for the expose, handling window-system
// events only: no input, timers, socket notifiers or work posted to the
// layer run meanwhile. What was drawn is then pushed to the display server
// and waited for, since nothing else would flush it until the loop turns.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include "dispatcher.h"
#include "window_impl.h"
#include "window_widgets.h"

#include <X11/Xlib.h>  // last: its macros would break the headers above

namespace plat::qt {
namespace {

constexpr int kExposeBoundMs = 5000;

void AwaitExpose(QWindow* window) {
    HoldPostedWork hold;
    QElapsedTimer clock;
    clock.start();
    const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                       QEventLoop::X11ExcludeTimers;
    while (!window->isExposed() && window->isVisible() && clock.elapsed() < kExposeBoundMs) {
        QCoreApplication::processEvents(flags);
        if (!window->isExposed()) QThread::msleep(2);
    }
}

}  // namespace

void SyncWithDisplay() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->display()) XSync(x11->display(), False);
}

void ShowTopLevelNow(const std::shared_ptr<WindowImpl>& impl) {
    if (!impl->outer || !impl->surface) return;
    QWidget* top = impl->outer->window();
    if (!top->isVisible() || top->isMinimized()) return;
    QWindow* window = top->windowHandle();
    if (window && !window->isExposed()) AwaitExpose(window);
    if (impl->surface->isVisible()) impl->surface->repaint();
    SyncWithDisplay();
}

}  // namespace plat::qt
