// SPDX-License-Identifier: GPL-3.0-or-later
// The menu record, shared by the menu unit and the window units.
#pragma once
#include <QMenuBar>
#include <QPointer>

class QAction;

#include "plat/menu.h"

namespace plat {

struct Menu {
    QPointer<QMenuBar> bar;  // owned by the menu; parented to its window's frame while attached
    Window* owner = nullptr; // the window that gets Msg::Command
};

namespace qt {
// Puts the menu's bar into the frame of `owner`, or takes it out again
// (nullptr frame) so that the menu outlives its window.
void AttachMenu(Menu* m, QWidget* frame, Window* owner);
// The action of item `id` (user-interface thread); nullptr when there is none.
QAction* FindMenuAction(Menu* m, int id);
}  // namespace qt

}  // namespace plat
