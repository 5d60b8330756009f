// SPDX-License-Identifier: GPL-3.0-or-later
// Private access to a dialog's widgets, for the testing library: what a
// user clicks and types reaches the same widgets the dialog shows.
#pragma once
#include <vector>

#include "plat/dialog.h"

class QDialog;
class QWidget;

namespace plat::qt {

// All of these run on the user-interface thread.
// The dialog's widget; nullptr for no or a destroyed dialog.
QDialog* DialogWidgetOf(Dialog* dlg);
// The widget of control `id` and its kind; nullptr when there is none.
QWidget* DialogControlOf(Dialog* dlg, int id, ControlKind* kind);
// The controls' widgets in the order of the dialog's table.
std::vector<QWidget*> DialogControlsOf(Dialog* dlg);
// Reports DlgMsg::Command with `id` and `code` to the dialog procedure.
void DeliverDialogCommand(Dialog* dlg, int id, Notify code);

}  // namespace plat::qt
