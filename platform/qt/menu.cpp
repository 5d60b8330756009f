// SPDX-License-Identifier: GPL-3.0-or-later
// Menus built from resource rows: a QMenuBar with QMenus and QActions that
// carry the system's ids. Choosing an item posts Msg::Command to the window.
// Item texts keep the resource's form: '&' marks the mnemonic and "\t"
// starts the accelerator, which becomes the action's shortcut.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <vector>

#include "dispatcher.h"
#include "menu_impl.h"
#include "window_impl.h"

namespace plat {
namespace qt {
namespace {

// Holds the whole resource text, since the action's own text loses the part after the tab.
const char* const kTextProperty = "qbxText";
// Holds the tick the program asked for, since Qt flips a checkable action by itself when it is
// chosen.
const char* const kCheckedProperty = "qbxChecked";

struct Found {
    QWidget* container = nullptr;  // the bar or submenu holding the item
    QAction* action = nullptr;
};

// Searches depth first and stops at the first match, so with duplicate ids the earlier item wins.
// A popup is compared by its own id before its contents are searched.
bool FindIn(QWidget* container, int id, Found* out) {
    for (QAction* a : container->actions()) {
        if (a->isSeparator()) continue;
        if (a->data().toInt() == id) {
            *out = {container, a};
            return true;
        }
        if (a->menu() && FindIn(a->menu(), id, out)) return true;
    }
    return false;
}

// Id 0 is refused because an action without data also reads as 0. Such rows can be built and
// shown, but not addressed by id.
Found Find(Menu* m, int id) {
    Found f;
    if (m && m->bar && id != 0) FindIn(m->bar, id, &f);
    return f;
}

// "&Open\tCtrl+O" becomes the text "&Open" with the shortcut Ctrl+O. A text without a tab clears
// the shortcut, so changing an item can't leave the old one behind.
void SetItemText(QAction* a, const std::string& text) {
    a->setProperty(kTextProperty, QString::fromLatin1(text.c_str()));
    const QString t = QString::fromLatin1(text.c_str());
    const qsizetype tab = t.indexOf(QLatin1Char('\t'));
    a->setText(tab < 0 ? t : t.left(tab));
    a->setShortcut(tab < 0 ? QKeySequence() : QKeySequence(t.mid(tab + 1), QKeySequence::PortableText));
}

void SetChecked(QAction* a, bool on) {
    // Only a ticked item is checkable, so an unticked one shows no box.
    a->setProperty(kCheckedProperty, on);
    a->setCheckable(on);
    a->setChecked(on);
}

void PostCommand(Menu* m, QAction* a) {
    // A checkable action toggles itself when chosen; the program decides.
    a->setChecked(a->property(kCheckedProperty).toBool());
    Window* owner = m->owner;
    const int id = a->data().toInt();
    // Posted, so the program's handler runs outside Qt's triggered signal. Only the owner and the
    // id are captured: the menu or the action may be deleted before the event is handled, and the
    // owner is looked up again then.
    PostEvent([owner, id] {
        // A disabled window takes no commands (a print job runs meanwhile).
        if (auto impl = Lookup(owner); impl && !impl->destroying && IsWindowEnabled(owner))
            Deliver(impl, Msg::Command, static_cast<uintptr_t>(id), 0);
    });
}

// The action belongs to the container but isn't placed in it yet; the caller adds or inserts it.
// The lambda may keep m, because DestroyMenu deletes the bar, and the actions with it, before m.
QAction* MakeItem(Menu* m, QWidget* container, int id, const std::string& text, uint32_t flags) {
    auto* a = new QAction(container);
    a->setData(id);
    SetItemText(a, text);
    SetChecked(a, (flags & kMenuChecked) != 0);
    a->setEnabled((flags & kMenuGrey) == 0);
    QObject::connect(a, &QAction::triggered, a, [m, a] { PostCommand(m, a); });
    return a;
}

Menu* Build(const MenuResource* rows, size_t count) {
    auto* m = new Menu;
    m->bar = new QMenuBar;
    // Keeps the bar inside the window on desktops that would otherwise move it to a shared menu
    // bar.
    m->bar->setNativeMenuBar(false);
    // The containers being filled, innermost last. The rows Popup, Item, EndPopup take the size
    // from 1 to 2 and back to 1.
    std::vector<QWidget*> open{m->bar};
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i) {
        const MenuResource& r = rows[i];
        const std::string text = r.text ? r.text : "";
        QWidget* container = open.back();
        switch (r.entry) {
            case MenuEntry::Item: container->addAction(MakeItem(m, container, r.id, text, r.flags)); break;
            case MenuEntry::Separator: {
                auto* s = new QAction(container);
                s->setSeparator(true);
                container->addAction(s);
                break;
            }
            case MenuEntry::Popup: {
                auto* sub = new QMenu(container);
                // The action that stands for the submenu carries the row's id, so a whole popup
                // can be found, greyed or renamed like an item.
                QAction* a = sub->menuAction();
                a->setData(r.id);
                SetItemText(a, text);
                a->setEnabled((r.flags & kMenuGrey) == 0);
                container->addAction(a);
                open.push_back(sub);
                break;
            }
            case MenuEntry::EndPopup:
                // An EndPopup with nothing but the bar open is an error and ends the loop.
                ok = open.size() > 1;
                if (ok) open.pop_back();
                break;
        }
    }
    // A size other than 1 here means a Popup without its EndPopup. Deleting the bar takes the
    // submenus and actions with it, as they are its descendants.
    if (!ok || open.size() != 1) {
        delete m->bar.data();
        delete m;
        return nullptr;
    }
    return m;
}

// The shared path of the item calls: finds the item on the user-interface thread and passes it to
// f. A null menu, a deleted bar or an unknown id gives the fail value.
template <class R, class F>
R WithItem(Menu* m, int id, R fail, F&& f) {
    return OnUi(fail, [=]() -> R {
        Found found = Find(m, id);
        return found.action ? f(found) : fail;
    });
}

}  // namespace

void AttachMenu(Menu* m, QWidget* frame, Window* owner) {
    if (!m || !m->bar) return;
    m->owner = owner;
    m->bar->setParent(frame);
    // setParent hides a widget, so the bar must be shown again. With a null frame it is left
    // without a parent and hidden.
    if (frame) m->bar->show();
}

QAction* FindMenuAction(Menu* m, int id) { return Find(m, id).action; }

}  // namespace qt

Menu* LoadMenu(const MenuResource* rows, size_t count) {
    if (!rows) return nullptr;
    return qt::OnUi<Menu*>(nullptr, [=] { return qt::Build(rows, count); });
}

void DestroyMenu(Menu* m) {
    if (!m) return;
    qt::OnUi(false, [=] {
        // The window has to let go of the menu and be laid out without it before the bar is
        // deleted, or it would keep a dangling pointer. If the bar is already gone, data() is null
        // and the delete does nothing.
        if (auto impl = qt::Lookup(m->owner); impl && impl->menu == m) {
            impl->menu = nullptr;
            qt::LayoutWindow(impl);
        }
        delete m->bar.data();
        delete m;
        return true;
    });
}

bool CheckMenuItem(Menu* m, int id, bool checked) {
    return qt::WithItem(m, id, false, [=](const qt::Found& f) {
        qt::SetChecked(f.action, checked);
        return true;
    });
}

bool EnableMenuItem(Menu* m, int id, bool enabled) {
    return qt::WithItem(m, id, false, [=](const qt::Found& f) {
        f.action->setEnabled(enabled);
        return true;
    });
}

bool IsMenuItemChecked(Menu* m, int id) {
    // Reads the stored tick rather than the action's state, which Qt may have flipped during a
    // click.
    return qt::WithItem(m, id, false, [](const qt::Found& f) { return f.action->property(qt::kCheckedProperty).toBool(); });
}

bool IsMenuItemEnabled(Menu* m, int id) {
    return qt::WithItem(m, id, false, [](const qt::Found& f) { return f.action->isEnabled(); });
}

bool HasMenuItem(Menu* m, int id) {
    return qt::WithItem(m, id, false, [](const qt::Found&) { return true; });
}

std::string GetMenuItemText(Menu* m, int id) {
    return qt::WithItem(m, id, std::string(), [](const qt::Found& f) {
        return f.action->property(qt::kTextProperty).toString().toLatin1().toStdString();
    });
}

// The tick and the enabled state stay as they are. Afterwards the item answers to newId and no
// longer to id, unless the two are equal.
bool ModifyMenuItem(Menu* m, int id, int newId, const std::string& text) {
    return qt::WithItem(m, id, false, [=](const qt::Found& f) {
        f.action->setData(newId);
        qt::SetItemText(f.action, text);
        return true;
    });
}

// The new item goes into the same bar or submenu as beforeId, directly ahead of it. If beforeId
// isn't found, nothing is inserted.
bool InsertMenuItem(Menu* m, int beforeId, int newId, const std::string& text, uint32_t flags) {
    return qt::WithItem(m, beforeId, false, [=](const qt::Found& f) {
        f.container->insertAction(f.action, qt::MakeItem(m, f.container, newId, text, flags));
        return true;
    });
}

// Lists the container that holds the item, not the contents of a popup with that id. In a menu of
// 101, a separator and 102, asking for 101 gives 101, 0, 102.
std::vector<int> SubmenuItemIds(Menu* m, int id) {
    return qt::WithItem(m, id, std::vector<int>(), [](const qt::Found& f) {
        std::vector<int> ids;
        for (QAction* a : f.container->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
        return ids;
    });
}

void DrawMenuBar(Window* w) {
    qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->menu || !impl->menu->bar) return false;
        impl->menu->bar->update();
        // Changed items can alter the height the bar needs, so the window is laid out again as
        // well as the bar repainted.
        qt::LayoutWindow(impl);
        return true;
    });
}

}  // namespace plat
