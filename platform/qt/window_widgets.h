// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets that make up a window: the surface that shows the backing
// image, the container that puts scroll bars around it, the top-level frame
// (menu bar over the container) and the inner frame of a child with a caption.
#pragma once
#include <QMdiSubWindow>
#include <QWidget>

#include <memory>

#include "window_impl.h"

namespace plat::qt {

class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(const std::shared_ptr<WindowImpl>& impl, QWidget* parent);
    int paintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    std::weak_ptr<WindowImpl> impl_;
    int paints_ = 0;
    int wheelEighths_ = 0;  // a fine wheel's turn not yet worth a line
};

class ContainerWidget : public QWidget {
public:
    ContainerWidget(const std::shared_ptr<WindowImpl>& impl, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::weak_ptr<WindowImpl> impl_;
};

class FrameWidget : public QWidget {
public:
    FrameWidget(const std::shared_ptr<WindowImpl>& impl, QWidget* owner, Qt::WindowFlags flags);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    std::weak_ptr<WindowImpl> impl_;
};

class InnerFrame : public QMdiSubWindow {
public:
    InnerFrame(const std::shared_ptr<WindowImpl>& impl, QWidget* parent);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::weak_ptr<WindowImpl> impl_;
};

// The close box asks the procedure (Msg::Close) instead of closing.
void DeliverClose(const std::weak_ptr<WindowImpl>& weak);

}  // namespace plat::qt
