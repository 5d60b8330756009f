// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QPointer>
#include <QScrollBar>
#include <QAbstractButton>
#include <QComboBox>
#include <QTimer>
#include <QUrl>

#include "image_pixels.h"
#include "menu_impl.h"
#include "window_impl.h"
#include "window_widgets.h"

namespace plat::testhooks {
namespace {

// Null for an unknown window and for a bar that is not there, so callers must test the result.
// They call it inside OnUi, because it hands out a live widget.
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
        // Takes the path of a real click: actionTriggered is emitted first, then the value moves,
        // bounded by the range. With a page step of 10 and a maximum of 100, a page down from 95
        // ends at 100.
        b->triggerAction(a);
        return true;
    });
}

// With `release` false the thumb stays held, so a further call continues the same drag.
bool DragScrollThumb(Window* w, Bar bar, int pos, bool release) {
    return qt::OnUi(false, [&] {
        QScrollBar* b = BarOf(w, bar);
        if (!b) return false;
        // Must come before the move: the bar emits sliderMoved only while the slider is down.
        // Without tracking, the value itself follows only at the release.
        b->setSliderDown(true);
        b->setSliderPosition(pos);
        if (release) b->setSliderDown(false);
        return true;
    });
}

// The thumb's position, not the bar's value: the two differ during a drag when tracking is off. -1
// means no bar.
int ScrollThumbPosition(Window* w, Bar bar) {
    return qt::OnUi(-1, [&] {
        QScrollBar* b = BarOf(w, bar);
        return b ? b->sliderPosition() : -1;
    });
}

bool ScrollBarShown(Window* w, Bar bar) {
    return qt::OnUi(false, [&] {
        QScrollBar* b = BarOf(w, bar);
        // isHidden asks about the bar itself, so a bar in a window that is not on screen yet can
        // still count as shown; isVisible would say no.
        return b && !b->isHidden();
    });
}

bool DropFiles(Window* w, const std::vector<std::string>& paths) {
    return qt::OnUi(false, [&] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->surface) return false;
        // The events keep only a pointer to the data, so it has to outlive both of them.
        QMimeData mime;
        QList<QUrl> urls;
        for (const auto& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
        mime.setUrls(urls);
        QPointF at(1, 1);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(impl->surface, &enter);
        // As in a real drag, a surface that refuses the enter never gets the drop.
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
        // Goes through the widget's close event, which may refuse. The result is true even if the
        // window stays open.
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
        // The last button argument is the state after the event: left is down after the press, and
        // nothing is down after the release.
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
        // An icon may give a smaller pixmap than asked for, so a 16 by 16 one is stretched here
        // and the caller gets 32 by 32 in each case.
        qt::ImageToPixels(impl->outer->windowIcon().pixmap(32, 32).toImage().scaled(32, 32), out);
        return true;
    });
}

// Compare two readings to see whether a paint happened between them; -1 means there is no surface.
int SurfacePaintCount(Window* w) {
    return qt::OnUi(-1, [&] {
        auto impl = qt::Lookup(w);
        return impl && impl->surface ? impl->surface->paintCount() : -1;
    });
}

namespace {

// Sets the named controls anywhere inside `d` (also in the dialogs it
// keeps hidden, such as the print dialog's Properties); the names not found
// or whose value no entry has are listed in `missing`.
void set_controls(QDialog* d, const DialogControls& controls, std::vector<std::string>* missing) {
    for (const auto& [name, value] : controls) {
        QWidget* w = d->findChild<QWidget*>(QString::fromStdString(name));
        const QString v = QString::fromStdString(value);
        bool done = false;
        // A name that was not found gives a null `w`, which fails both casts and ends up in
        // `missing`, as does a widget of another kind.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Any value other than "on" unchecks the button.
            b->setChecked(value == "on");
            done = true;
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The entry must match in full, including case.
            const int i = c->findText(v);
            if (i >= 0) c->setCurrentIndex(i);
            done = i >= 0;
        }
        if (!done) missing->push_back(name);
    }
}

// One turn of the answer: false while it goes on. A control the dialog
// does not have yet may sit in its Properties: that dialog is opened (from
// the event loop, so this turn ends), its controls set and accepted there.
struct Answer {
    bool accept;
    DialogControls controls;
    // Written from later timer turns, so the caller must keep it alive until the answer is
    // finished.
    ModalDialogSeen* seen;
    std::string pngPath;      // where a picture of the dialog goes, or empty
    QPointer<QDialog> first;  // the dialog answered
    bool propertiesOpened = false;
    // One count for both waits, for the dialog to appear and for missing controls.
    int tries = 0;
};

// True means finished, and the caller then frees `a`. Each turn looks at the active modal dialog
// afresh, since that may be the first one or its Properties.
bool answer_turn(Answer* a) {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Counts only until a dialog has been seen: 1500 turns of 20 ms are 30 seconds. Giving up
    // leaves `seen` as it was.
    if (d == nullptr) return a->first.isNull() && ++a->tries >= 1500;  // at most half a minute
    // Recorded once, so that the Properties dialog does not overwrite the details of the first.
    if (a->first.isNull()) {
        a->first = d;
        a->seen->className = d->metaObject()->className();
        a->seen->caption = d->windowTitle().toStdString();
        if (auto* m = qobject_cast<QMessageBox*>(d)) a->seen->text = m->text().toStdString();
        if (auto* p = qobject_cast<QPrintDialog*>(d)) {
            a->seen->printToFile = p->testOption(QAbstractPrintDialog::PrintToFile);
            a->seen->pageRange = p->testOption(QAbstractPrintDialog::PrintPageRange);
            a->seen->selection = p->testOption(QAbstractPrintDialog::PrintSelection);
        }
    }
    std::vector<std::string> missing;
    set_controls(d, a->controls, &missing);
    if (d != a->first) {  // the Properties of the dialog
        // The next turns find the first dialog active again and set the controls over again, now
        // including those the Properties hold.
        d->accept();
        return false;
    }
    auto* properties = d->findChild<QAbstractButton*>(QStringLiteral("properties"));
    if (!missing.empty() && properties != nullptr && !a->propertiesOpened) {
        a->propertiesOpened = true;
        // The button is the context object, so the click is dropped if the button is destroyed
        // first.
        QTimer::singleShot(0, properties, &QAbstractButton::click);
        return false;
    }
    // Controls may still turn up, so the turns go on until the count runs out; then the dialog is
    // answered anyway and the names are reported.
    if (!missing.empty() && ++a->tries < 1500) return false;
    a->seen->missing = missing;
    // Before the answer closes the dialog, and after the controls were set, so the picture shows
    // them.
    if (!a->pngPath.empty()) d->grab().save(QString::fromStdString(a->pngPath), "PNG");
    if (a->accept) d->accept();
    else d->reject();
    return true;
}

// Returns at once, so call it before the code that opens the dialog. The timer keeps firing inside
// the modal dialog's own event loop.
void answer_next(bool accept, DialogControls controls, ModalDialogSeen* seen, const std::string& pngPath = "") {
    qt::OnUi(false, [&] {
        auto* timer = new QTimer;
        // On the heap because it outlives this call; the last turn deletes it.
        auto* a = new Answer{accept, controls, seen, pngPath, {}};
        QObject::connect(timer, &QTimer::timeout, timer, [timer, a] {
            if (!answer_turn(a)) return;
            delete a;
            timer->stop();
            // The timer is still emitting its signal here, so it may only be deleted later, from
            // the event loop.
            timer->deleteLater();
        });
        timer->start(20);
        return true;
    });
}

}  // namespace

void AnswerNextModalDialog(bool accept, ModalDialogSeen* seen) { answer_next(accept, {}, seen); }

void AnswerNextModalDialogWith(const DialogControls& controls, ModalDialogSeen* seen) {
    answer_next(true, controls, seen);
}

void GrabAndAnswerNextModalDialog(const std::string& pngPath, bool accept, ModalDialogSeen* seen) {
    answer_next(accept, {}, seen, pngPath);
}

// True means that the item was found. Unlike the function of this name in plat, it does not turn
// away disabled items or submenus.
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
        // The label keeps the & that marks its mnemonic. Empty also stands for an unknown id.
        return a ? a->text().toStdString() : std::string();
    });
}

std::string MenuItemShortcut(Menu* m, int id) {
    return qt::OnUi(std::string(), [&] {
        QAction* a = qt::FindMenuAction(m, id);
        // Portable text such as "Ctrl+O" does not change with the user's language.
        return a ? a->shortcut().toString(QKeySequence::PortableText).toStdString() : std::string();
    });
}

}  // namespace plat::testhooks
