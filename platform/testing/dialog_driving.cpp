// SPDX-License-Identifier: GPL-3.0-or-later
// What a user does in a dialog: clicks, typing, Enter and Escape, the close
// box, on the very widgets the dialog shows.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QPushButton>

#include "dialog_access.h"
#include "plat/testing.h"
#include "window_impl.h"

namespace plat {

// Drives a dialog's widgets from code: each call runs on the user-interface thread through OnUi,
// finds the dialog or control and acts on it by a click, a text change, a selection or events sent
// straight to the widget. The result tells whether the target was found and suited the action, not
// what the dialog made of it.
bool ClickDlgItem(Dialog* dlg, int id) {
    return qt::OnUi(false, [&] {
        auto* b = qobject_cast<QAbstractButton*>(qt::DialogControlOf(dlg, id, nullptr));
        if (b == nullptr) return false;
        // click() does nothing on a disabled button, so true means only that the button exists.
        b->click();
        return true;
    });
}

bool TypeDlgItemText(Dialog* dlg, int id, const std::string& text) {
    return qt::OnUi(false, [&] {
        ControlKind kind{};
        if (qt::DialogControlOf(dlg, id, &kind) == nullptr) return false;
        if (kind != ControlKind::Edit && kind != ControlKind::MultiLineEdit) return false;
        // Typed text reaches the dialog procedure as a set text does: one change.
        return SetDlgItemText(dlg, id, text);
    });
}

bool PressDialogKey(Dialog* dlg, DialogKey key) {
    return qt::OnUi(false, [&] {
        QDialog* widget = qt::DialogWidgetOf(dlg);
        // Delete means nothing to a dialog as a whole; PressDlgItemKey sends it to a control.
        if (widget == nullptr || key == DialogKey::Delete) return false;
        if (key == DialogKey::Escape) {
            widget->reject();
            return true;
        }
        // Enter clicks the first default push button found. Without one, the procedure still gets
        // a Clicked notice, for id 1.
        for (QWidget* c : qt::DialogControlsOf(dlg)) {
            auto* b = qobject_cast<QPushButton*>(c);
            if (b != nullptr && b->isDefault()) {
                b->click();
                return true;
            }
        }
        qt::DeliverDialogCommand(dlg, 1, Notify::Clicked);
        return true;
    });
}

bool PressDlgItemKey(Dialog* dlg, int id, DialogKey key) {
    return qt::OnUi(false, [&] {
        QWidget* c = qt::DialogControlOf(dlg, id, nullptr);
        if (c == nullptr) return false;
        c->setFocus();
        // Any key other than Enter and Escape is sent as Delete.
        const int k = key == DialogKey::Enter ? Qt::Key_Return : key == DialogKey::Escape ? Qt::Key_Escape : Qt::Key_Delete;
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        // sendEvent handles the event before it returns, so events on the stack are enough.
        QApplication::sendEvent(c, &press);
        QApplication::sendEvent(c, &release);
        return true;
    });
}

bool SelectDlgListRows(Dialog* dlg, int id, const std::vector<int>& rows) {
    return qt::OnUi(false, [&] {
        auto* v = qobject_cast<QTreeWidget*>(qt::DialogControlOf(dlg, id, nullptr));
        if (v == nullptr) return false;
        // All rows are checked before the selection is touched: {0, 5} in a list of three returns
        // false and leaves the old selection. An empty `rows` clears it.
        for (int r : rows)
            if (r < 0 || r >= v->topLevelItemCount()) return false;
        v->clearSelection();
        for (int r : rows) v->topLevelItem(r)->setSelected(true);
        return true;
    });
}

bool DoubleClickDlgListRow(Dialog* dlg, int id, int row) {
    return qt::OnUi(false, [&] {
        auto* v = qobject_cast<QTreeWidget*>(qt::DialogControlOf(dlg, id, nullptr));
        // topLevelItem gives null for a row out of range, so a bad row and a missing list fail
        // alike.
        QTreeWidgetItem* item = v != nullptr ? v->topLevelItem(row) : nullptr;
        if (item == nullptr) return false;
        // The viewport receives an item view's mouse events, and visualItemRect is in its
        // coordinates.
        QWidget* port = v->viewport();
        const QPointF at = v->visualItemRect(item).center();
        const QPointF global = port->mapToGlobal(at);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            // Qt reports the buttons held after the event, so a release carries none although the
            // left button caused it.
            const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(t, at, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        }
        return true;
    });
}

bool ClickDialogCloseBox(Dialog* dlg) {
    return qt::OnUi(false, [&] {
        QDialog* widget = qt::DialogWidgetOf(dlg);
        if (widget == nullptr) return false;
        // Goes through the widget's close event, as the close box does; true does not mean that
        // the dialog has closed.
        widget->close();
        return true;
    });
}

}  // namespace plat
