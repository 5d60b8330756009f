// SPDX-License-Identifier: GPL-3.0-or-later
// Serving the window system while the user-interface thread waits inside a
// benchmark run (ServeWindowSystem): the run stays on that thread, and its
// waits handle what the display and the window manager send (exposes,
// configure notifies, the _NET_WM_PING that Qt answers as it reads it), then
// paint what became invalid. Nothing the user does acts meanwhile: input is
// dropped, save Escape, which reaches the top-level window's procedure as
// Msg::KeyDown, and the input of a modal box that such a procedure shows.
// Timers and the work posted to the layer stay queued for the event loop.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <vector>

#include "dispatcher.h"
#include "plat/uithread.h"
#include "window_impl.h"
#include "window_widgets.h"

namespace plat {
namespace qt {
namespace {

// Serving more often than this buys nothing a person can see and costs the
// waits' wake-ups.
constexpr std::chrono::milliseconds kServeInterval{8};

int g_serving = 0;  // ServeWindowSystem is on the stack (user-interface thread)
std::chrono::steady_clock::time_point g_lastServe;
std::vector<QPointer<QWidget>> g_escapes;  // top-level widgets Escape was pressed in

bool IsInput(QEvent::Type t) {
    switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod: return true;
        default: return false;
    }
}

// The widget an event is for: input comes to the top-level QWindow first.
QWidget* WidgetOf(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o)) return w;
    if (auto* win = qobject_cast<QWindow*>(o)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == win) return top;
    }
    return nullptr;
}

bool InsideModal(QWidget* w) {
    QWidget* modal = QApplication::activeModalWidget();
    return w && modal && (w == modal || modal->isAncestorOf(w));
}

class HoldInput : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (g_serving == 0 || !IsInput(e->type())) return false;
        QWidget* w = WidgetOf(o);
        if (InsideModal(w)) return false;
        if (e->type() == QEvent::KeyPress && qobject_cast<QWindow*>(o) &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && w)
            g_escapes.push_back(w->window());
        return true;
    }
};

QPointer<HoldInput> g_filter;  // goes with the application

std::shared_ptr<WindowImpl> TopLevelOf(QWidget* top) {
    for (auto& impl : AllWindows())
        if (impl->IsTopLevel() && impl->outer == top && impl->created && !impl->destroying) return impl;
    return nullptr;
}

bool HasInvalid(WindowImpl& impl) {
    std::lock_guard<std::mutex> lock(impl.backing->mu);
    return !impl.backing->invalid.isEmpty();
}

// Paints every window that waits for it, and shows it at once: the paint
// posted for it stays queued until the event loop turns.
bool PaintInvalidWindows() {
    bool painted = false;
    for (auto& impl : AllWindows()) {
        if (!impl->created || impl->destroying || !HasInvalid(*impl)) continue;
        DeliverPendingPaint(impl);
        if (impl->surface && impl->surface->isVisible()) {
            QWindow* window = impl->surface->window()->windowHandle();
            if (window && window->isExposed()) impl->surface->repaint();
        }
        painted = true;
    }
    return painted;
}

void DeliverEscapes() {
    std::vector<QPointer<QWidget>> escapes;
    escapes.swap(g_escapes);
    for (auto& top : escapes) {
        if (!top) continue;
        if (auto impl = TopLevelOf(top)) Deliver(impl, Msg::KeyDown, static_cast<uintptr_t>(Key::Escape), 0);
    }
}

void Serve() {
    if (g_serving > 0 || !HaveApp() || !IsUiThread()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - g_lastServe < kServeInterval) return;
    g_lastServe = now;
    HoldPostedWork hold;
    ++g_serving;
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    DeliverEscapes();
    if (PaintInvalidWindows()) SyncWithDisplay();
    --g_serving;
}

}  // namespace
}  // namespace qt

void KeepWindowsAliveDuringWaits(bool on) {
    if (!qt::HaveApp() || !IsUiThread()) return;
    if (on && !qt::g_filter) {
        qt::g_filter = new qt::HoldInput;
        qt::g_filter->setParent(qApp);
        qApp->installEventFilter(qt::g_filter);
    }
    detail::SetWindowSystemServeHook(on ? &qt::Serve : nullptr);
}

}  // namespace plat
