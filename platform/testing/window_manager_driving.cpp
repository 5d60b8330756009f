// SPDX-License-Identifier: GPL-3.0-or-later
// What a window manager and a person at the screen do to a top-level
// window, over an X connection of the test's own (any thread, also while the
// user-interface thread is inside a run): move it, ping it, and what the
// program's own image of a window holds, to compare with the screen.
#include <QImage>

#include <chrono>
#include <ctime>
#include <mutex>
#include <string>

#include "plat/pixels.h"
#include "plat/testing.h"
#include "window_access.h"
#include "window_impl.h"

// After our own headers: Xlib's macros (None, Bool, ...) would break them.
#include <X11/Xlib.h>

namespace plat::testhooks {
namespace {

struct Connection {
    Display* d = XOpenDisplay(nullptr);
    ~Connection() {
        if (d) XCloseDisplay(d);
    }
};

}  // namespace

bool MoveTopLevelOnScreen(Window* w, int x, int y) {
    qt::NativePlace place;
    if (!qt::NativePlaceOf(w, &place)) return false;
    Connection c;
    if (!c.d) return false;
    // A move request as a pager sends it: the window manager carries it out.
    XMoveWindow(c.d, static_cast<::Window>(place.xwindow), x, y);
    XSync(c.d, False);
    return true;
}

bool ResizeTopLevelOnScreen(Window* w, int width, int height) {
    qt::NativePlace place;
    if (!qt::NativePlaceOf(w, &place)) return false;
    Connection c;
    if (!c.d) return false;
    XResizeWindow(c.d, static_cast<::Window>(place.xwindow), static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(c.d, False);
    return true;
}

int PingTopLevel(Window* w, uint32_t timeoutMs) {
    qt::NativePlace place;
    if (!qt::NativePlaceOf(w, &place)) return -1;
    Connection c;
    if (!c.d) return -1;
    const ::Window root = DefaultRootWindow(c.d), target = static_cast<::Window>(place.xwindow);
    // The answer goes to the root window, for its structure's listeners
    // (toolkits differ in the mask they send it with).
    XSelectInput(c.d, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(c.d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(c.d, "_NET_WM_PING", False);
    static long serial = 0x51000;
    const long stamp = ++serial;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(ping);
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = static_cast<long>(target);
    const auto start = std::chrono::steady_clock::now();
    XSendEvent(c.d, target, False, NoEventMask, &e);
    XFlush(c.d);
    for (;;) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (ms > timeoutMs) return -1;
        while (XPending(c.d) > 0) {
            XEvent got;
            XNextEvent(c.d, &got);
            if (got.type == ClientMessage && got.xclient.message_type == protocols &&
                static_cast<Atom>(got.xclient.data.l[0]) == ping && got.xclient.data.l[1] == stamp)
                return static_cast<int>(ms);
        }
        struct timespec pause {0, 2000000};
        nanosleep(&pause, nullptr);
    }
}

bool PressKeyOnScreen(Window* w, const std::string& keyName) {
    qt::NativePlace place;
    if (!qt::NativePlaceOf(w, &place)) return false;
    Connection c;
    if (!c.d) return false;
    const ::Window target = static_cast<::Window>(place.xwindow);
    XEvent e{};
    e.xkey.display = c.d;
    e.xkey.window = target;
    e.xkey.root = DefaultRootWindow(c.d);
    e.xkey.time = CurrentTime;
    e.xkey.same_screen = True;
    const KeySym sym = XStringToKeysym(keyName.c_str());
    if (sym == NoSymbol) return false;
    e.xkey.keycode = XKeysymToKeycode(c.d, sym);
    for (int type : {KeyPress, KeyRelease}) {
        e.type = type;
        XSendEvent(c.d, target, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XSync(c.d, False);
    return true;
}

bool ClickCloseBoxOnScreen(Window* w) {
    qt::NativePlace place;
    if (!qt::NativePlaceOf(w, &place)) return false;
    Connection c;
    if (!c.d) return false;
    const ::Window target = static_cast<::Window>(place.xwindow);
    // What a window manager sends when its close button is clicked.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(c.d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(c.d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(c.d, target, False, NoEventMask, &e);
    XSync(c.d, False);
    return true;
}

bool WindowImagePixels(Window* w, SurfacePixels* out) {
    auto impl = qt::Lookup(w);
    if (!impl) return false;
    std::lock_guard<std::mutex> lock(impl->backing->mu);
    const QImage& image = impl->backing->image;
    if (image.isNull()) return false;
    out->width = image.width();
    out->height = image.height();
    out->pixels.resize(static_cast<size_t>(out->width) * out->height);
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x) {
            const QRgb p = image.pixel(x, y);
            out->pixels[static_cast<size_t>(y) * out->width + x] =
                Color{static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p))};
        }
    return true;
}

}  // namespace plat::testhooks
