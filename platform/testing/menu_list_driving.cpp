// SPDX-License-Identifier: GPL-3.0-or-later
// What a user does with a menu and a list box: chooses an item, clicks a row.
#include <QAction>
#include <QListWidget>

#include "listbox_access.h"
#include "menu_impl.h"
#include "plat/testing.h"
#include "window_impl.h"

namespace plat {

bool TriggerMenuItem(Menu* m, int id) {
    return qt::OnUi(false, [&] {
        QAction* a = qt::FindMenuAction(m, id);
        if (a == nullptr || !a->isEnabled() || a->menu()) return false;
        a->trigger();
        return true;
    });
}

bool ListBoxClickRow(Window* list, int index) {
    return qt::OnUi(false, [&] {
        QListWidget* l = qt::ListWidgetOf(list);
        if (l == nullptr || index < 0 || index >= l->count()) return false;
        // Not made quietly: this is the user's choice and is reported like one.
        l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        return true;
    });
}

}  // namespace plat
