// SPDX-License-Identifier: GPL-3.0-or-later
// The standard list box: a window of class "LISTBOX" whose client area is a
// column of text rows of which the user may select one. Calls may be made
// from any thread, like the other window calls.
#pragma once
#include <cstdint>
#include <string>

#include "plat/window.h"

namespace plat {

enum : uint32_t {
    kListNotify = 1u << 0,            // a selection by the user sends the parent Msg::Command
    kListUseTabStops = 1u << 1,       // TABs in a row move to the next stop, every 32 dialog units
    kListNoIntegralHeight = 1u << 2,  // the height is not rounded to whole rows (always so here)
};
constexpr uint32_t kListSelChange = 1;  // notification code, in the high half of wParam

// Creates the list box as CreateWindow would (p.className is ignored). The
// window's scroll bar styles give the list its own scroll bars, shown when
// the rows need them. With kListNotify the parent gets Msg::Command with
// wParam = kListSelChange << 16 and lParam = the list's handle.
Window* CreateListBox(const CreateParams& p, uint32_t listStyle);

// The index of the added row, or -1 (not a list box).
int ListBoxAddString(Window* list, const std::string& text);
bool ListBoxResetContent(Window* list);
int ListBoxGetCount(Window* list);
// The selected row, or -1 when none is selected or `list` is no list box.
int ListBoxGetCurSel(Window* list);
// Selects `index` (-1 clears the selection). False for an index out of range.
bool ListBoxSetCurSel(Window* list, int index);
std::string ListBoxGetText(Window* list, int index);

}  // namespace plat
