// SPDX-License-Identifier: GPL-3.0-or-later
// The record behind a window handle, shared by the window units of the Qt
// back end. Handles are serial numbers, never addresses, so a handle is
// never reused and a stale one is simply not found.
#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/uithread.h"
#include "plat/window.h"

class QPainter;
class QScrollBar;
class QWidget;

namespace plat::qt {

// The client area's pixels. Every drawing goes here under `mu`; the
// widget only copies it to the screen. Contexts keep it alive, so drawing
// into a window that has gone lands harmlessly in a kept image.
struct Backing {
    std::mutex mu;
    QImage image;            // client size; null while the size is empty
    QSize size;              // client size (also when the image is null)
    QColor background;       // erase colour
    bool erases = true;      // false for Background::None
    QRegion invalid;         // area waiting for Msg::Paint
    bool eraseInvalid = false;
    bool paintPosted = false;          // a paint event is queued
    // A context's painter, left open on `image` between that context's
    // drawing calls; the context closes it when it is released, and so does
    // anyone else who draws on or replaces the image (EndPainting).
    QPainter* painter = nullptr;
    std::atomic<bool> showQueued{false};  // a widget update is queued
    std::chrono::steady_clock::time_point lastShow;  // user-interface thread only
};

// Closes the painter left open on the backing's image; under its `mu`.
void EndPainting(Backing& b);

class SurfaceWidget;

struct ScrollBarState {
    QPointer<QScrollBar> bar;
    int min = 0, max = 100, pos = 0;
};

struct WindowImpl {
    uint64_t id = 0;
    Window* handle = nullptr;
    WindowClass cls;
    uint32_t style = 0;
    Window* parent = nullptr;  // the parent of a child, the owner of a pop-up
    Menu* menu = nullptr;
    std::atomic<void*> userData{nullptr};
    std::shared_ptr<Backing> backing = std::make_shared<Backing>();

    // User-interface thread only from here on.
    QPointer<QWidget> outer;      // top-level frame, inner caption frame, or the container
    QPointer<QWidget> container;  // holds the surface and the scroll bars
    QPointer<SurfaceWidget> surface;
    ScrollBarState hscroll, vscroll;
    std::map<uint32_t, std::unique_ptr<QTimer>> timers;
    std::vector<Window*> children;  // child windows and owned pop-ups, in creation order
    std::string caption;
    QSize deliveredSize{-1, -1};
    bool created = false;     // Msg::Create is being or has been delivered
    bool destroying = false;
    bool inPaint = false, begunPaint = false;
    uint64_t activation = 0;  // order of activation; 0: never active

    bool IsTopLevel() const { return (style & kStyleChild) == 0; }
};

// Registry (any thread).
Window* Register(const std::shared_ptr<WindowImpl>& impl);
void Unregister(const WindowImpl& impl);
std::shared_ptr<WindowImpl> Lookup(Window* w);  // nullptr for unknown or destroyed handles
std::vector<std::shared_ptr<WindowImpl>> AllWindows();  // in creation order
bool FindClass(const std::string& name, WindowClass* out);
uint64_t NextActivation();

// Runs `f` on the user-interface thread and returns its result, or `fail`
// when the calling thread was asked to stop before it ran or there is no
// application.
//
// `f` is moved into the request and its result kept beside it, because the
// caller may be gone before `f` ends: when a procedure that `f` reaches ends
// the asking thread and waits for it (a stage ending the drawing thread that
// resized its window), the asker returns `fail` at once and its stack is
// reused or unmapped while `f` still runs. So `f` captures by value: never
// a reference to the caller's locals or parameters.
bool HaveApp();
template <class R, class F>
R OnUi(R fail, F f) {
    if (!HaveApp()) return fail;
    if (IsUiThread()) return f();
    auto result = std::make_shared<R>(fail);
    if (!RunOnUiThread([result, f = std::move(f)] { *result = f(); })) return fail;
    return *result;
}

// Message delivery to the procedure (user-interface thread).
long Deliver(const std::shared_ptr<WindowImpl>& impl, Msg msg, uintptr_t wParam, intptr_t lParam);
// True while a window procedure runs (it may run inside a widget's own event
// handler, so widgets must not be deleted under it).
bool InsideProcedure();

QColor BackgroundColor(Background b);

// Geometry (user-interface thread): places the menu bar, client container,
// surface and scroll bars, then brings the backing image to the client size.
void LayoutWindow(const std::shared_ptr<WindowImpl>& impl);
void SyncClientSize(const std::shared_ptr<WindowImpl>& impl);

// Connects a scroll bar made by CreateWindow to its window.
void ConnectScrollBar(const std::shared_ptr<WindowImpl>& impl, Bar which);

// Timers (user-interface thread).
void DisposeTimer(std::unique_ptr<QTimer> timer);
void KillAllTimers(WindowImpl& impl);

// Painting.
void AddInvalid(const std::shared_ptr<WindowImpl>& impl, const QRegion& r, bool erase);
void DeliverPendingPaint(const std::shared_ptr<WindowImpl>& impl);
// After drawing: asks the user-interface thread to show the image (coalesced).
void RequestShow(const std::shared_ptr<Backing>& backing, Window* w);
// Copies the image to the screen at once (user-interface thread), waiting
// first for the display to expose a top-level window that is not yet.
void ShowTopLevelNow(const std::shared_ptr<WindowImpl>& impl);
// Waits until the display server has handled every request sent to it.
void SyncWithDisplay();

// The screen size SetScreenSizeOverride set ({0, 0}: none), and the area
// top-level windows may use: that size, else the primary screen's available
// area (without panels and docks); user-interface thread.
Size ScreenSizeOverride();
QRect AvailableArea();

// Destruction on the user-interface thread: children first, then the window.
void DestroyOnUi(const std::shared_ptr<WindowImpl>& impl);
// Every window still there (ShutdownApp).
void DestroyAllWindows();

}  // namespace plat::qt
