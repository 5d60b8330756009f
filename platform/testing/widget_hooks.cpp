// Reaching into the widgets: scroll bars, dropped files, close boxes,
// icons, paint counts, modal dialogs and menu items, as a test drives them.
#include "plat/testing.h"

#include <QPrintDialog>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include "image_pixels.h"
#include "menu_impl.h"
#include "window_impl.h"
#include "window_widgets.h"

namespace plat::testhooks {
namespace {

QScrollBar* BarOf(Window* w, Bar bar) {
    auto impl = qt::Lookup(w);
    if (!impl) return nullptr;
    return bar == Bar::Horizontal ? impl->hscroll.bar.data() : impl->vscroll.bar.data();
}

}  // namespace

bool ClickScrollBar(Window* w, Bar bar, ScrollAction action) {
    return qt::OnUi(false, [&] {
        QScrollBar* b = BarOf(w, bar);
        if (!b) return false;
        QAbstractSlider::SliderAction a = QAbstractSlider::SliderNoAction;
        switch (action) {
            case ScrollAction::LineUp: a = QAbstractSlider::SliderSingleStepSub; break;
            case ScrollAction::LineDown: a = QAbstractSlider::SliderSingleStepAdd; break;
            case ScrollAction::PageUp: a = QAbstractSlider::SliderPageStepSub; break;
            case ScrollAction::PageDown: a = QAbstractSlider::SliderPageStepAdd; break;
            case ScrollAction::ToMinimum: a = QAbstractSlider::SliderToMinimum; break;
            case ScrollAction::ToMaximum: a = QAbstractSlider::SliderToMaximum; break;
        }
        b->triggerAction(a);
        return true;
    });
}

bool DragScrollThumb(Window* w, Bar bar, int pos, bool release) {
    return qt::OnUi(false, [&] {
        QScrollBar* b = BarOf(w, bar);
        if (!b) return false;
        b->setSliderDown(true);
        b->setSliderPosition(pos);
        if (release) b->setSliderDown(false);
        return true;
    });
}

int ScrollThumbPosition(Window* w, Bar bar) {
    return qt::OnUi(-1, [&] {
        QScrollBar* b = BarOf(w, bar);
        return b ? b->sliderPosition() : -1;
    });
}

bool ScrollBarShown(Window* w, Bar bar) {
    return qt::OnUi(false, [&] {
        QScrollBar* b = BarOf(w, bar);
        return b && !b->isHidden();
    });
}

bool DropFiles(Window* w, const std::vector<std::string>& paths) {
    return qt::OnUi(false, [&] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->surface) return false;
        QMimeData mime;
        QList<QUrl> urls;
        for (const auto& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
        mime.setUrls(urls);
        QPointF at(1, 1);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(impl->surface, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(impl->surface, &drop);
        return drop.isAccepted();
    });
}

bool ClickCloseBox(Window* w) {
    return qt::OnUi(false, [&] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->outer) return false;
        impl->outer->close();
        return true;
    });
}

bool ClickClient(Window* w, int x, int y) {
    return qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->surface) return false;
        QWidget* s = impl->surface;
        const QPointF local(x, y), global = s->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s, &press);
        QCoreApplication::sendEvent(s, &release);
        return true;
    });
}

bool HasWindowIcon(Window* w) {
    return qt::OnUi(false, [&] {
        auto impl = qt::Lookup(w);
        return impl && impl->outer && !impl->outer->windowIcon().isNull();
    });
}

bool WindowIconPixels(Window* w, SurfacePixels* out) {
    return qt::OnUi(false, [&] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->outer || impl->outer->windowIcon().isNull()) return false;
        qt::ImageToPixels(impl->outer->windowIcon().pixmap(32, 32).toImage().scaled(32, 32), out);
        return true;
    });
}

int SurfacePaintCount(Window* w) {
    return qt::OnUi(-1, [&] {
        auto impl = qt::Lookup(w);
        return impl && impl->surface ? impl->surface->paintCount() : -1;
    });
}

void GrabAndAnswerNextModalDialog(const std::string& pngPath, bool accept, ModalDialogSeen* seen) {
    qt::OnUi(false, [&] {
        auto* timer = new QTimer;
        auto* tries = new int(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, accept, seen, pngPath] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (d == nullptr && ++*tries < 1500) return;  // at most half a minute
            if (d != nullptr) {
                seen->className = d->metaObject()->className();
                seen->caption = d->windowTitle().toStdString();
                if (auto* m = qobject_cast<QMessageBox*>(d)) seen->text = m->text().toStdString();
                if (auto* p = qobject_cast<QPrintDialog*>(d)) {
                    seen->printToFile = p->testOption(QAbstractPrintDialog::PrintToFile);
                    seen->pageRange = p->testOption(QAbstractPrintDialog::PrintPageRange);
                    seen->selection = p->testOption(QAbstractPrintDialog::PrintSelection);
                }
                if (!pngPath.empty()) d->grab().save(QString::fromStdString(pngPath), "PNG");
                if (accept) d->accept();
                else d->reject();
            }
            delete tries;
            timer->stop();
            timer->deleteLater();
        });
        timer->start(20);
        return true;
    });
}

void AnswerNextModalDialog(bool accept, ModalDialogSeen* seen) { GrabAndAnswerNextModalDialog("", accept, seen); }

bool TriggerMenuItem(Menu* m, int id) {
    return qt::OnUi(false, [&] {
        QAction* a = qt::FindMenuAction(m, id);
        if (!a) return false;
        a->trigger();
        return true;
    });
}

std::string MenuItemLabel(Menu* m, int id) {
    return qt::OnUi(std::string(), [&] {
        QAction* a = qt::FindMenuAction(m, id);
        return a ? a->text().toStdString() : std::string();
    });
}

std::string MenuItemShortcut(Menu* m, int id) {
    return qt::OnUi(std::string(), [&] {
        QAction* a = qt::FindMenuAction(m, id);
        return a ? a->shortcut().toString(QKeySequence::PortableText).toStdString() : std::string();
    });
}

}  // namespace plat::testhooks
