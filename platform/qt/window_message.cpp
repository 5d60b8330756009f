// SPDX-License-Identifier: GPL-3.0-or-later
// Sending and posting messages, the default procedure, and the message loop.
#include <QApplication>
#include <QEventLoop>

#include "dispatcher.h"
#include "plat/draw.h"
#include "window_impl.h"

namespace plat {
namespace qt {
namespace {

QEventLoop* g_loop = nullptr;  // the innermost RunMessageLoop (user-interface thread)
bool g_quitPending = false;
int g_quitCode = 0;

}  // namespace
}  // namespace qt

long SendMessage(Window* w, Msg msg, uintptr_t wParam, intptr_t lParam) {
    // From another thread: blocks until handled; 0 at once when this thread is asked to stop.
    return qt::OnUi(0L, [=]() -> long {
        auto impl = qt::Lookup(w);
        return impl ? qt::Deliver(impl, msg, wParam, lParam) : 0;
    });
}

bool PostMessage(Window* w, Msg msg, uintptr_t wParam, intptr_t lParam) {
    if (!qt::Lookup(w)) return false;
    return qt::PostEvent([w, msg, wParam, lParam] {
        if (auto impl = qt::Lookup(w)) qt::Deliver(impl, msg, wParam, lParam);
    });
}

long DefWindowProc(Window* w, Msg msg, uintptr_t, intptr_t) {
    switch (msg) {
        case Msg::Close: DestroyWindow(w); return 0;
        case Msg::Paint: EndPaint(w, BeginPaint(w, nullptr)); return 0;
        default: return 0;
    }
}

void PostQuitMessage(int code) {
    qt::OnUi(false, [=] {
        qt::g_quitCode = code;
        if (qt::g_loop) {
            qt::g_loop->exit(code);
        } else {
            qt::g_quitPending = true;  // for the next RunMessageLoop
        }
        return true;
    });
}

int RunMessageLoop() {
    if (!qt::HaveApp() || !IsUiThread()) return -1;
    if (qt::g_quitPending) {
        qt::g_quitPending = false;
        return qt::g_quitCode;
    }
    QEventLoop loop;
    QEventLoop* outer = qt::g_loop;
    qt::g_loop = &loop;
    const int code = loop.exec();
    qt::g_loop = outer;
    return code;
}

void ProcessPendingEvents() {
    if (!qt::HaveApp() || !IsUiThread()) return;
    ServeUiRequests();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Widgets of destroyed windows go now rather than at the next turn of a
    // loop, unless a procedure asked: it may be running inside one of them.
    if (!qt::InsideProcedure()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace plat
