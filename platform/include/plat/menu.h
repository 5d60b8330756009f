// SPDX-License-Identifier: GPL-3.0-or-later
// Menus built from resource tables, attached to a window as its menu bar.
// Choosing an item delivers Msg::Command with the item's id to the window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct Menu;
struct Window;

enum class MenuEntry { Item, Separator, Popup, EndPopup };
enum : uint32_t { kMenuGrey = 1u << 0, kMenuChecked = 1u << 1 };

// One row of a menu resource: a Popup opens a submenu (its text is the
// popup's title; its id may be 0) that runs to the matching EndPopup.
struct MenuResource {
    MenuEntry entry;
    int id;
    const char* text;
    uint32_t flags;
};

Menu* LoadMenu(const MenuResource* rows, size_t count);
void DestroyMenu(Menu* m);

bool CheckMenuItem(Menu* m, int id, bool checked);   // false when no item has `id`
bool EnableMenuItem(Menu* m, int id, bool enabled);
bool IsMenuItemChecked(Menu* m, int id);
bool IsMenuItemEnabled(Menu* m, int id);
bool HasMenuItem(Menu* m, int id);
std::string GetMenuItemText(Menu* m, int id);
// Gives the item `id` a new id and text.
bool ModifyMenuItem(Menu* m, int id, int newId, const std::string& text);
// Inserts a new item before the item `beforeId`, in the same submenu.
bool InsertMenuItem(Menu* m, int beforeId, int newId, const std::string& text, uint32_t flags);
// Ids of the items of the submenu that holds `id`, in order (0 for separators).
std::vector<int> SubmenuItemIds(Menu* m, int id);
// Redraws the menu bar of `w` after changes.
void DrawMenuBar(Window* w);
}  // namespace plat
