// SPDX-License-Identifier: GPL-3.0-or-later
// Building a message box as the layer shows it (shared with the testing library).
#pragma once
#include <QMessageBox>
#include <QString>
#include <vector>

#include "plat/msgbox.h"

namespace plat::qt {

// The width a box needs for `caption` in its title bar, in pixels.
int CaptionWidth(const QString& caption);
// Keeps `box` at least that wide.
void FitCaption(QMessageBox* box);
// Gives `box` the request's icon, caption, text and buttons (in the order of
// its answers), at least as wide as its caption.
std::vector<QAbstractButton*> PrepareMessageBox(QMessageBox* box, const MessageBoxRequest& r);

}  // namespace plat::qt
