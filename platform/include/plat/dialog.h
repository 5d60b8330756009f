// SPDX-License-Identifier: GPL-3.0-or-later
// Modeless dialogs built from resource tables. Places and sizes are in
// dialog units of the dialog's own font: a horizontal unit is a quarter of
// the font's average character width, a vertical unit an eighth of its
// height. The dialog procedure runs on the user-interface thread; the other
// calls may be made from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plat/geometry.h"

namespace plat {

struct Window;
struct Dialog;  // opaque; handles are never reused

// A ListView shows rows in columns under a header: its text names the
// columns, a TAB between two, and so does each row's. The user selects one
// row or several (Shift and Ctrl with the arrows or the mouse).
enum class ControlKind { Label, Edit, MultiLineEdit, AutoRadioButton, PushButton, DefPushButton, ListView };
enum : uint32_t {
    kCtlGroup = 1u << 0,    // starts a new group of radio buttons
    kCtlVScroll = 1u << 1,  // a multi-line edit with a vertical scroll bar
    kCtlCenter = 1u << 2,   // a label's text centred in its box
    kCtlReadOnly = 1u << 3, // an edit whose text the user may select and copy but not change
    kCtlNoWrap = 1u << 4,   // a multi-line edit keeps its lines whole (a horizontal scroll bar instead)
    kCtlPassword = 1u << 5, // an edit that shows bullets for what is typed
};

struct DialogItem {
    ControlKind kind;
    int id;            // -1 for labels nobody addresses
    const char* text;
    int x, y, cx, cy;  // dialog units, relative to the client area
    uint32_t flags;
};

struct DialogResource {
    const char* name;
    const char* caption;
    const char* face;  // the dialog font
    int pointSize;
    int cx, cy;        // client size in dialog units
    const DialogItem* items;
    size_t count;
};

enum class DlgMsg { InitDialog, Command, Close, Destroy };
// Notification codes of Msg Command, in lParam; wParam is the control id.
// A list view reports SelChange when its selection changes, Activated on a
// double click of a row and DeleteKey for the Delete key.
enum class Notify { Clicked = 0, Changed = 1, SelChange = 2, Activated = 3, DeleteKey = 4 };

using DialogProc = long (*)(Dialog* dlg, DlgMsg msg, uintptr_t wParam, intptr_t lParam);

// Builds the dialog owned by `owner`, delivers InitDialog, shows it and
// returns without waiting. Enter sends Command with the default button's
// id, Escape Command 2 (cancel), the close box DlgMsg::Close; none of them
// closes the dialog by itself: the procedure calls DestroyDialog.
Dialog* CreateDialog(const DialogResource& res, Window* owner, DialogProc proc);
// Delivers Destroy and removes the dialog. Calling it again (also from the
// Destroy handler) does nothing and returns false.
bool DestroyDialog(Dialog* dlg);
bool IsDialog(Dialog* dlg);
// Paints the dialog now, as soon as the window system shows it (waiting at
// most a second for that): it never stands on the screen unpainted.
bool UpdateDialog(Dialog* dlg);

// Sets a control's text; an edit then reports Changed, as typing would.
bool SetDlgItemText(Dialog* dlg, int id, const std::string& text);
// At most bufferSize - 1 bytes of the control's text (8-bit).
std::string GetDlgItemText(Dialog* dlg, int id, size_t bufferSize);
// A password edit's text into `out` of `size` bytes (NUL-terminated), then
// the field emptied; false when it does not fit (`out` is wiped then).
// The text passes through no std::string.
bool TakeDlgItemSecret(Dialog* dlg, int id, char* out, size_t size, size_t* length);
// Fills a password edit without a std::string on the way (and without the
// Changed report SetDlgItemText gives).
bool SetDlgItemSecret(Dialog* dlg, int id, const char* text);
// A control that takes input, or one greyed out that takes none.
bool EnableDlgItem(Dialog* dlg, int id, bool enabled);
bool IsDlgItemEnabled(Dialog* dlg, int id);
bool CheckDlgButton(Dialog* dlg, int id, bool checked);
bool IsDlgButtonChecked(Dialog* dlg, int id);

// The rows of a list view. A row's columns are split at TAB. Changes made
// through these calls send no notification.
int DlgListAddRow(Dialog* dlg, int id, const std::string& row);  // the row's index, or -1
bool DlgListReset(Dialog* dlg, int id);
int DlgListRowCount(Dialog* dlg, int id);                         // -1: no list view
std::string DlgListRowText(Dialog* dlg, int id, int row);          // its columns joined by TAB
std::vector<int> DlgListSelectedRows(Dialog* dlg, int id);         // in row order
bool DlgListSelectRows(Dialog* dlg, int id, const std::vector<int>& rows);  // false for a row out of range

std::string GetDialogCaption(Dialog* dlg);
// A control's place in client pixels; empty for an unknown id.
Rect GetDlgItemRect(Dialog* dlg, int id);
// The dialog font's average character width and height in pixels.
Size GetDialogBaseUnits(Dialog* dlg);
Size GetDialogClientSize(Dialog* dlg);
bool GrabDialogToPng(Dialog* dlg, const std::string& path);

}  // namespace plat
