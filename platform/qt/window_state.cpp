// SPDX-License-Identifier: GPL-3.0-or-later
// Showing, moving and naming windows; their relations and activation.
#include <QApplication>
#include <QWidget>

#include "window_impl.h"
#include "window_widgets.h"

namespace plat {
namespace qt {
namespace {

// Calls that need the widget go through WithWindow, which moves them to the user-interface thread
// and hands the live record to a lambda; calls that need only the record look it up on the calling
// thread. Activation is a number from NextActivation kept in each record, and GetLastActivePopup
// and GetActiveWindow compare these numbers to find the window used last. Calls that show, hide or
// resize a window finish with LayoutWindow, so that the content follows the frame.
Rect ToRect(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Runs `f(impl)` on the user-interface thread for a live window.
template <class R, class F>
R WithWindow(Window* w, R fail, F&& f) {
    // The lookup runs inside the lambda, so a window destroyed before its turn on the
    // user-interface thread gives `fail`. The record can outlive its widget, hence the second test
    // on `outer`.
    return OnUi(fail, [=]() -> R {
        auto impl = Lookup(w);
        if (!impl || !impl->outer) return fail;
        return f(impl);
    });
}

// Raising alone would leave a minimized window minimized, so it is restored first. For a child,
// the top-level widget around it is raised, but the activation number goes to the child's own
// record.
void Activate(const std::shared_ptr<WindowImpl>& impl) {
    QWidget* top = impl->outer->window();
    if (top->isMinimized()) top->showNormal();
    top->raise();
    top->activateWindow();
    impl->activation = NextActivation();
}

}  // namespace
}  // namespace qt

bool ShowWindow(Window* w, Show how) {
    return qt::WithWindow(w, false, [=](const auto& impl) {
        QWidget* outer = impl->outer;
        const bool top = outer->isWindow();
        // Only a top-level widget is minimized or maximized; a child is simply shown in those
        // cases, even for Show::Minimized.
        switch (how) {
            case Show::Hide: outer->hide(); break;
            case Show::Normal:
            case Show::Restore: top ? outer->showNormal() : outer->show(); break;
            case Show::Minimized: top ? outer->showMinimized() : outer->show(); break;
            case Show::Maximized: top ? outer->showMaximized() : outer->show(); break;
        }
        if (how != Show::Hide && how != Show::Minimized && top) impl->activation = qt::NextActivation();
        qt::LayoutWindow(impl);
        return true;
    });
}

bool IsWindowVisible(Window* w) {
    return qt::WithWindow(w, false, [](const auto& impl) { return impl->outer->isVisible(); });
}

bool IsMinimized(Window* w) {
    return qt::WithWindow(w, false, [](const auto& impl) { return impl->outer->isMinimized(); });
}

bool MoveWindow(Window* w, int x, int y, int width, int height, bool repaint) {
    return qt::WithWindow(w, false, [=](const auto& impl) {
        QWidget* outer = impl->outer;
        if (outer->isWindow()) {
            // For a top-level widget move() places the frame, while setGeometry() would place the
            // area inside it: with a title bar 30 pixels high, y = 100 would put the frame's top
            // at 70.
            outer->move(x, y);
            outer->resize(std::max(width, 0), std::max(height, 0));
        } else {
            outer->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
        }
        // A hidden widget gets its resize event only once it is shown, so the content is placed
        // here.
        qt::LayoutWindow(impl);
        if (repaint && impl->surface) impl->surface->update();
        return true;
    });
}

Rect GetWindowRect(Window* w) {
    return qt::WithWindow(w, Rect{}, [](const auto& impl) {
        // The frame's position with the size MoveWindow and CreateWindow set,
        // so that moving a window to its own rectangle leaves it where it is.
        QWidget* outer = impl->outer;
        // A window at (10, 20) sized 300 by 200 gives {10, 20, 310, 220}: right and bottom lie one
        // past the last pixel, unlike QRect::right() and bottom().
        return qt::ToRect(QRect(outer->pos(), outer->size()));
    });
}

Rect GetClientRect(Window* w) {
    // From the image's record, so that drawing threads need not wait for the
    // user-interface thread.
    auto impl = qt::Lookup(w);
    if (!impl) return {};
    // One lock covers both reads, so width and height belong to the same size.
    std::lock_guard<std::mutex> lock(impl->backing->mu);
    return Rect{0, 0, impl->backing->size.width(), impl->backing->size.height()};
}

bool SetWindowText(Window* w, const std::string& text) {
    return qt::WithWindow(w, false, [=](const auto& impl) {
        impl->caption = text;
        // The caption keeps the caller's bytes for GetWindowText and FindWindow; the title shown
        // is decoded as Latin-1 and ends at the first NUL.
        impl->outer->setWindowTitle(QString::fromLatin1(text.c_str()));
        return true;
    });
}

std::string GetWindowText(Window* w) {
    return qt::WithWindow(w, std::string(), [](const auto& impl) { return impl->caption; });
}

Window* GetParent(Window* w) {
    auto impl = qt::Lookup(w);
    // The parent handle is looked up too, so that a parent already gone gives null and not a stale
    // handle.
    return impl && qt::Lookup(impl->parent) ? impl->parent : nullptr;
}

std::string GetClassName(Window* w) {
    auto impl = qt::Lookup(w);
    return impl ? impl->cls.name : std::string();
}

void* GetUserData(Window* w) {
    auto impl = qt::Lookup(w);
    return impl ? impl->userData.load() : nullptr;
}

void SetUserData(Window* w, void* data) {
    if (auto impl = qt::Lookup(w)) impl->userData.store(data);
}

Window* FindWindow(const std::string& className, const std::string& title) {
    return qt::OnUi<Window*>(nullptr, [=]() -> Window* {
        for (const auto& impl : qt::AllWindows()) {
            if (!impl->IsTopLevel() || impl->destroying || impl->cls.name != className) continue;
            // An empty title matches any caption; otherwise the caption must be equal, case
            // included. The first match in AllWindows order wins.
            if (!title.empty() && impl->caption != title) continue;
            return impl->handle;
        }
        return nullptr;
    });
}

bool BringToFront(Window* w) {
    return qt::WithWindow(w, false, [](const auto& impl) {
        qt::Activate(impl);
        return true;
    });
}

Window* GetLastActivePopup(Window* w) {
    // The failure value is `w` itself, so a handle that is no longer live comes back unchanged.
    return qt::WithWindow(w, w, [=](const auto& impl) {
        Window* best = w;
        uint64_t bestActivation = impl->activation;
        for (Window* c : impl->children) {
            auto owned = qt::Lookup(c);
            if (!owned || !owned->IsTopLevel() || !owned->outer || !owned->outer->isVisible()) continue;
            // With `w` at 5 and popups at 7 and 6, the popup at 7 is returned; with `w` at 9, `w`
            // is. Only direct children are looked at.
            if (owned->activation > bestActivation) {
                best = c;
                bestActivation = owned->activation;
            }
        }
        return best;
    });
}

Window* GetActiveWindow() {
    return qt::OnUi<Window*>(nullptr, []() -> Window* {
        Window* best = nullptr;
        uint64_t bestActivation = 0;
        QWidget* active = QApplication::activeWindow();
        for (const auto& impl : qt::AllWindows()) {
            if (!impl->IsTopLevel() || impl->destroying || !impl->outer || !impl->outer->isVisible()) continue;
            // The window Qt calls active wins at once. The numbers decide only when none of these
            // windows is active, and a window still at 0 is not chosen by them.
            if (impl->outer == active) return impl->handle;
            if (impl->activation > bestActivation) {
                best = impl->handle;
                bestActivation = impl->activation;
            }
        }
        return best;
    });
}

}  // namespace plat
