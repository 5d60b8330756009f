// What a user does in a dialog: clicks, typing, Enter and Escape, the close
// box, on the very widgets the dialog shows.
#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>

#include "dialog_access.h"
#include "plat/testing.h"
#include "window_impl.h"

namespace plat {

bool ClickDlgItem(Dialog* dlg, int id) {
    return qt::OnUi(false, [&] {
        auto* b = qobject_cast<QAbstractButton*>(qt::DialogControlOf(dlg, id, nullptr));
        if (b == nullptr) return false;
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
        if (widget == nullptr) return false;
        if (key == DialogKey::Escape) {
            widget->reject();
            return true;
        }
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

bool ClickDialogCloseBox(Dialog* dlg) {
    return qt::OnUi(false, [&] {
        QDialog* widget = qt::DialogWidgetOf(dlg);
        if (widget == nullptr) return false;
        widget->close();
        return true;
    });
}

}  // namespace plat
