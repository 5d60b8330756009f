// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_widgets.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>

#include <string>
#include <vector>

#include "menu_impl.h"

namespace plat::qt {
namespace {

// Turns Qt events into messages for a window's procedure and keeps the menu bar, scroll bars and
// surface in place. Each widget holds a weak reference to its record and locks it in its handlers,
// so events that arrive after the record is gone do nothing to it. A resize leads to LayoutWindow,
// which sizes the surface and ends in SyncClientSize; painting copies the backing image under its
// mutex. Close events are refused and passed on as Msg::Close.
std::vector<std::string> LocalFiles(const QMimeData* mime) {
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    }
    return files;
}

bool AcceptsFiles(const std::weak_ptr<WindowImpl>& weak) {
    auto impl = weak.lock();
    return impl && !impl->destroying && (impl->style & kStyleAcceptFiles) != 0;
}

}  // namespace

void DeliverClose(const std::weak_ptr<WindowImpl>& weak) {
    // The local shared pointer keeps the record alive while the procedure runs, even if it
    // destroys the window.
    auto impl = weak.lock();
    if (impl && impl->created && !impl->destroying) Deliver(impl, Msg::Close, kCloseBox, 0);
}

SurfaceWidget::SurfaceWidget(const std::shared_ptr<WindowImpl>& impl, QWidget* parent)
    : QWidget(parent), impl_(impl) {
    // The image covers every pixel: no background fill before paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Qt sends drag and drop events only to widgets that accept drops.
    setAcceptDrops((impl->style & kStyleAcceptFiles) != 0);
    // A window that scrolls takes the keys that scroll it.
    if (impl->style & (kStyleVScroll | kStyleHScroll)) setFocusPolicy(Qt::StrongFocus);
}

void SurfaceWidget::paintEvent(QPaintEvent* e) {
    auto impl = impl_.lock();
    if (!impl) return;
    ++paints_;
    QPainter p(this);
    // Held until the drawing is done, so that no other holder of the lock changes the image
    // halfway through the copy.
    std::lock_guard<std::mutex> lock(impl->backing->mu);
    const QImage& image = impl->backing->image;
    const QRect r = e->rect();
    // The background only where the image does not reach (drawing threads
    // wait for this lock).
    for (const QRect& bare : QRegion(r) - QRegion(image.rect())) p.fillRect(bare, impl->backing->background);
    // Image and surface share their origin, so `r` serves for both. With an image 300 wide on a
    // surface 500 wide, the columns from 300 to 499 got the background above.
    if (!image.isNull()) p.drawImage(r.topLeft(), image, r);
}

void SurfaceWidget::resizeEvent(QResizeEvent*) {
    if (auto impl = impl_.lock()) SyncClientSize(impl);
}

void SurfaceWidget::dragEnterEvent(QDragEnterEvent* e) {
    // Unless the entry is accepted, Qt sends no moves and no drop. Data without a local file, such
    // as a web link, is refused here, so dragMoveEvent checks only the style.
    if (AcceptsFiles(impl_) && !LocalFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void SurfaceWidget::dragMoveEvent(QDragMoveEvent* e) {
    if (AcceptsFiles(impl_)) e->acceptProposedAction();
}

void SurfaceWidget::dropEvent(QDropEvent* e) {
    if (!AcceptsFiles(impl_)) return;
    std::vector<std::string> files = LocalFiles(e->mimeData());
    if (files.empty()) return;
    e->acceptProposedAction();
    // The message carries the address of this local vector, valid only until dropEvent returns: a
    // procedure that keeps the names must copy them.
    Deliver(impl_.lock(), Msg::DropFiles, 0, reinterpret_cast<intptr_t>(&files));
}

void SurfaceWidget::mouseReleaseEvent(QMouseEvent* e) {
    auto impl = impl_.lock();
    if (e->button() != Qt::LeftButton || !impl || impl->destroying) return;
    const QPoint p = e->position().toPoint();
    Deliver(impl, Msg::LButtonUp, 0, MakePoint(p.x(), p.y()));
}

namespace {
Key KeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Escape: return Key::Escape;
        case Qt::Key_Up: return Key::Up;
        case Qt::Key_Down: return Key::Down;
        case Qt::Key_Left: return Key::Left;
        case Qt::Key_Right: return Key::Right;
        case Qt::Key_PageUp: return Key::PageUp;
        case Qt::Key_PageDown: return Key::PageDown;
        case Qt::Key_Home: return Key::Home;
        case Qt::Key_End: return Key::End;
        default: return Key::Other;
    }
}
}  // namespace

void SurfaceWidget::keyPressEvent(QKeyEvent* e) {
    auto impl = impl_.lock();
    const Key key = KeyOf(e->key());
    if (!impl || impl->destroying || !impl->created || key == Key::Other) {
        // The base class ignores the event, which lets it travel on to the parent widget.
        QWidget::keyPressEvent(e);
        return;
    }
    Deliver(impl, Msg::KeyDown, static_cast<uintptr_t>(key), 0);
}

// Three lines a notch (120 eighths of a degree), as desktops scroll text.
void SurfaceWidget::wheelEvent(QWheelEvent* e) {
    auto impl = impl_.lock();
    if (!impl || impl->destroying || !impl->created) return;
    // A notch of 120 gives 120 / 40 = 3 lines, negative when Qt's delta is positive. The remainder
    // carries over: 100 gives -2 and keeps 20, and 20 more gives -1 and keeps 0. Division
    // truncates toward zero, so -50 gives 1 and keeps -10.
    wheelEighths_ += e->angleDelta().y();
    const int lines = -(wheelEighths_ / 40);
    wheelEighths_ %= 40;
    e->accept();
    if (lines != 0) Deliver(impl, Msg::MouseWheel, 0, lines);
}

ContainerWidget::ContainerWidget(const std::shared_ptr<WindowImpl>& impl, QWidget* parent)
    : QWidget(parent), impl_(impl) {}

// LayoutWindow may itself resize the container and so re-enter here. The nested pass sets the same
// geometry again, which raises no further resize event, and the recursion ends.
void ContainerWidget::resizeEvent(QResizeEvent*) {
    if (auto impl = impl_.lock()) LayoutWindow(impl);
}

FrameWidget::FrameWidget(const std::shared_ptr<WindowImpl>& impl, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), impl_(impl) {}

void FrameWidget::resizeEvent(QResizeEvent*) {
    if (auto impl = impl_.lock()) LayoutWindow(impl);
}

void FrameWidget::closeEvent(QCloseEvent* e) {
    // An accepted close event would hide the frame before the procedure has decided.
    e->ignore();
    DeliverClose(impl_);
}

void FrameWidget::changeEvent(QEvent* e) {
    // This event comes on losing activation as well; only gaining it takes a new number.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (auto impl = impl_.lock()) impl->activation = NextActivation();
    }
    QWidget::changeEvent(e);
}

InnerFrame::InnerFrame(const std::shared_ptr<WindowImpl>& impl, QWidget* parent)
    : QMdiSubWindow(parent), impl_(impl) {
    // The frame belongs to the window record, which deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void InnerFrame::closeEvent(QCloseEvent* e) {
    e->ignore();
    DeliverClose(impl_);
}

// Works from the outside in: menu bar, container, scroll bars, surface. It returns early while the
// container or surface does not exist.
void LayoutWindow(const std::shared_ptr<WindowImpl>& impl) {
    if (!impl->container || !impl->surface) return;
    if (auto* frame = dynamic_cast<FrameWidget*>(impl->outer.data())) {
        int w = frame->width(), h = frame->height(), menuHeight = 0;
        QMenuBar* bar = impl->menu ? impl->menu->bar.data() : nullptr;
        if (bar && bar->parentWidget() == frame) {
            menuHeight = bar->heightForWidth(w);
            if (menuHeight <= 0) menuHeight = bar->sizeHint().height();
            bar->setGeometry(0, 0, w, menuHeight);
        }
        // A frame of 800 by 600 with a menu bar 25 high leaves the container 800 by 575 at y = 25.
        impl->container->setGeometry(0, menuHeight, w, std::max(0, h - menuHeight));
    } else if (auto* inner = dynamic_cast<InnerFrame*>(impl->outer.data())) {
        // Hidden widgets get no resize events: place the content now.
        if (inner->layout()) inner->layout()->activate();
    }
    QWidget* c = impl->container;
    QScrollBar* vbar = impl->vscroll.bar;
    QScrollBar* hbar = impl->hscroll.bar;
    const int extent = c->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, c);
    // isHidden() and not isVisible(): a bar inside a window not yet shown is not visible, but
    // still needs its room. With an extent of 16 and only the vertical bar, a container of 800 by
    // 575 gives a surface of 784 by 575 and the bar at x = 784.
    const int vw = vbar && !vbar->isHidden() ? extent : 0;
    const int hh = hbar && !hbar->isHidden() ? extent : 0;
    const int cw = std::max(0, c->width() - vw), ch = std::max(0, c->height() - hh);
    if (vbar) vbar->setGeometry(cw, 0, vw, ch);
    if (hbar) hbar->setGeometry(0, ch, cw, hh);
    impl->surface->setGeometry(0, 0, cw, ch);
    // Called directly because a hidden surface gets no resize event now.
    SyncClientSize(impl);
}

}  // namespace plat::qt
