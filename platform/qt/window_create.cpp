// SPDX-License-Identifier: GPL-3.0-or-later
// Creating and destroying windows (always on the user-interface thread).
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "gdi_objects.h"
#include "menu_impl.h"
#include "window_impl.h"
#include "window_widgets.h"

namespace plat {
namespace qt {
namespace {


// Builds a window in stages on the user-interface thread: the class and parent are checked, the
// handle is registered, widgets are built and placed, and then the window procedure receives
// Create and Size before a top-level window is shown. The procedure may destroy its own window
// during any message, so `destroying` is tested again after each delivery. Destruction runs the
// other way, children first, and leaves the widgets to a deferred delete. The lists of children
// tie the two halves together, since a parent takes down everything it lists.
QScrollBar* MakeScrollBar(Qt::Orientation o, QWidget* parent, ScrollBarState& state) {
    auto* bar = new QScrollBar(o, parent);
    // The range comes first because setValue clamps to the current range: a position of 500 would
    // be cut to 99 by a new bar's default maximum.
    bar->setRange(state.min, state.max);
    bar->setValue(state.pos);
    state.bar = bar;
    return bar;
}

// Builds the widgets; false when the parent is missing.
bool BuildWidgets(const std::shared_ptr<WindowImpl>& impl, const CreateParams& p,
                  const std::shared_ptr<WindowImpl>& parent) {
    const bool child = (p.style & kStyleChild) != 0;
    QWidget* content_parent = nullptr;
    if (child) {
        if (!parent || !parent->surface) return false;
        // A captioned child gets an inner frame on the parent's surface. Its container is created
        // without a parent and adopted by setWidget below.
        if (p.style & kStyleCaption) {
            auto* inner = new InnerFrame(impl, parent->surface);
            impl->outer = inner;
        } else {
            content_parent = parent->surface;
        }
    } else {
        Qt::WindowFlags flags = Qt::Window;
        if (p.style & kStylePopup) {
            flags = Qt::Tool;
            if (!(p.style & kStyleCaption)) flags |= Qt::FramelessWindowHint;
        }
        // The owner is the top-level widget around the parent, even if the parent is itself a
        // child window.
        QWidget* owner = parent && parent->outer ? parent->outer->window() : nullptr;
        impl->outer = new FrameWidget(impl, owner, flags);
        content_parent = impl->outer;
    }
    auto* container = new ContainerWidget(impl, content_parent);
    impl->container = container;
    impl->surface = new SurfaceWidget(impl, container);
    if (p.style & kStyleVScroll) MakeScrollBar(Qt::Vertical, container, impl->vscroll);
    if (p.style & kStyleHScroll) MakeScrollBar(Qt::Horizontal, container, impl->hscroll);
    ConnectScrollBar(impl, Bar::Horizontal);
    ConnectScrollBar(impl, Bar::Vertical);
    if (auto* inner = dynamic_cast<InnerFrame*>(impl->outer.data())) {
        inner->setWidget(container);
    } else if (!impl->outer) {
        // A child without caption has no frame, so its container doubles as the outer widget. From
        // here on `outer` is set in every case, which PlaceWindow and CreateOnUi rely on.
        impl->outer = container;
    }
    if (impl->menu && !child) AttachMenu(impl->menu, impl->outer, impl->handle);
    return true;
}

void PlaceWindow(const std::shared_ptr<WindowImpl>& impl, const CreateParams& p) {
    QWidget* outer = impl->outer;
    int w = p.width, h = p.height;
    if (impl->IsTopLevel()) {
        // Three quarters of the available area, as desktops size a new main window.
        const QRect area = AvailableArea();
        // Width and height default independently: in an area of 1920 x 1040 a window with both
        // left open becomes 1440 x 780.
        if (w == kDefaultPos) w = area.width() * 3 / 4;
        if (h == kDefaultPos) h = area.height() * 3 / 4;
        outer->resize(std::max(w, 0), std::max(h, 0));
        // The window is moved only when both coordinates are given; otherwise its placement is
        // left to the window system.
        if (p.x != kDefaultPos && p.y != kDefaultPos) outer->move(p.x, p.y);
    } else {
        // Inside a parent there is no one to choose a place or size, so defaults become 0.
        int x = p.x == kDefaultPos ? 0 : p.x, y = p.y == kDefaultPos ? 0 : p.y;
        if (w == kDefaultPos) w = 0;
        if (h == kDefaultPos) h = 0;
        outer->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
    }
    LayoutWindow(impl);
}

Window* CreateOnUi(const CreateParams& p) {
    auto impl = std::make_shared<WindowImpl>();
    // The checks on class and parent come before Register, so these early returns have nothing to
    // undo.
    if (!FindClass(p.className, &impl->cls)) return nullptr;
    std::shared_ptr<WindowImpl> parent;
    if (p.parent) {
        parent = Lookup(p.parent);
        if (!parent || parent->destroying) return nullptr;
    }
    if ((p.style & kStyleChild) && !parent) return nullptr;
    impl->style = p.style;
    impl->parent = parent ? parent->handle : nullptr;
    impl->menu = p.menu;
    impl->userData.store(p.userData);
    impl->caption = p.caption;
    {
        auto& b = *impl->backing;
        std::lock_guard<std::mutex> lock(b.mu);
        b.background = BackgroundColor(impl->cls.background);
        b.erases = impl->cls.background != Background::None;
    }
    // Must precede BuildWidgets, which passes the window's handle to AttachMenu.
    Window* handle = Register(impl);
    if (!BuildWidgets(impl, p, parent)) {
        Unregister(*impl);
        // Deleting a null pointer is harmless, so this also serves when building stopped before an
        // outer widget existed.
        delete impl->outer.data();
        return nullptr;
    }
    impl->outer->setWindowTitle(QString::fromLatin1(p.caption.c_str()));
    if (!impl->cls.icon.empty()) {
        // The class's icon, when the program registered a picture under its name.
        QImage icon = ResourceImage(impl->cls.icon);
        if (!icon.isNull()) {
            impl->outer->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
            // The program's first icon also stands for its dialogs, message
            // boxes and help window, rather than the toolkit's logo.
            if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(impl->outer->windowIcon());
        }
    }
    PlaceWindow(impl, p);
    // Owned popups are listed here as well as child windows, so both are destroyed with the
    // parent.
    if (parent) parent->children.push_back(handle);
    if (!impl->IsTopLevel()) {
        // A child follows its parent's visibility unless hidden explicitly.
        impl->outer->setVisible((p.style & kStyleVisible) != 0);
    }

    // A new window is wholly invalid from the start, so a procedure that
    // shows and updates its window while it is being created gets its paint.
    AddInvalid(impl, QRegion(0, 0, impl->backing->size.width(), impl->backing->size.height()), true);
    impl->created = true;
    // A procedure refuses the window by returning -1. It may also have destroyed the window
    // already, hence the test before destroying it here.
    if (Deliver(impl, Msg::Create, 0, 0) == -1) {
        if (!impl->destroying) DestroyOnUi(impl);
        return nullptr;
    }
    if (impl->destroying) return nullptr;
    QSize s = impl->backing->size;  // written on this thread only
    impl->deliveredSize = s;
    Deliver(impl, Msg::Size, static_cast<uintptr_t>(s.width()), s.height());
    if (impl->destroying) return nullptr;
    // The procedure may have painted during Create or Size and so used up the first invalid
    // region; the whole area is marked again for the first regular paint.
    AddInvalid(impl, QRegion(0, 0, s.width(), s.height()), true);
    // Shown only now, so that the procedure has handled Create and Size before the window appears.
    if (impl->IsTopLevel() && (p.style & kStyleVisible)) {
        impl->outer->show();
        LayoutWindow(impl);
    }
    return impl->destroying ? nullptr : handle;
}

}  // namespace

// Sets `destroying` before anything else, so a nested call from a child's or the window's own
// Destroy handler returns at once. The handle stays registered until after Destroy is delivered,
// and the procedure can still use it there.
void DestroyOnUi(const std::shared_ptr<WindowImpl>& impl) {
    if (impl->destroying) return;
    impl->destroying = true;
    // Iterates over a copy, because each destroyed child erases itself from this list. Lookup then
    // skips a child that a sibling's handler has already destroyed.
    for (Window* c : std::vector<Window*>(impl->children)) {
        if (auto child = Lookup(c)) DestroyOnUi(child);
    }
    KillAllTimers(*impl);
    Deliver(impl, Msg::Destroy, 0, 0);
    // Detaches the menu before the frame it hangs on is deleted.
    if (impl->menu) AttachMenu(impl->menu, nullptr, nullptr);
    if (auto parent = Lookup(impl->parent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), impl->handle), list.end());
    }
    Unregister(*impl);
    if (QWidget* outer = impl->outer) {
        // Later: this may run inside one of the window's own event handlers.
        outer->hide();
        outer->deleteLater();
    }
}

void DestroyAllWindows() {
    for (const auto& impl : AllWindows()) {
        // Starts only from windows without a living parent; the others go down through their
        // parent's list.
        if (!impl->destroying && !Lookup(impl->parent)) DestroyOnUi(impl);
    }
    // Carries out the pending deleteLater calls now instead of waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace qt

Window* CreateWindow(const CreateParams& p) {
    // Captures the parameters by value, so the lambda holds no reference to the caller's object.
    return qt::OnUi<Window*>(nullptr, [=] { return qt::CreateOnUi(p); });
}

bool DestroyWindow(Window* w) {
    // False for an unknown handle and for a window already being destroyed, so calling this from a
    // Destroy handler does nothing.
    return qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        if (!impl || impl->destroying) return false;
        qt::DestroyOnUi(impl);
        return true;
    });
}

bool IsWindow(Window* w) {
    auto impl = qt::Lookup(w);
    return impl != nullptr;
}

}  // namespace plat
