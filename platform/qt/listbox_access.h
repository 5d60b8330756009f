// SPDX-License-Identifier: GPL-3.0-or-later
// Private access to a list box's widget, for the testing library's clicks.
#pragma once

class QListWidget;

namespace plat {
struct Window;
namespace qt {

// The list widget of a live list box; nullptr for any other window
// (user-interface thread).
QListWidget* ListWidgetOf(Window* list);

}  // namespace qt
}  // namespace plat
