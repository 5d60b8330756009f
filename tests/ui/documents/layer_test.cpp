// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's list box, resource dialogs and file dialog handler on their
// own, with small windows and dialogs of the test's making.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/dialog.h"
#include "plat/filedialog.h"
#include "plat/listbox.h"
#include "plat/testing.h"
#include "plat/window.h"

namespace {

// A parent window that records the commands it gets.
std::vector<std::pair<uintptr_t, intptr_t>> g_commands;
// Notes Command messages only and passes everything on to the default handling, so the window
// otherwise behaves as usual.
long parent_proc(plat::Window* w, plat::Msg m, uintptr_t wp, intptr_t lp) {
    if (m == plat::Msg::Command) g_commands.emplace_back(wp, lp);
    return plat::DefWindowProc(w, m, wp, lp);
}

plat::Window* make_parent() {
    // A static initialised by a lambda registers the class once, on the first call, however often
    // a parent is made.
    static bool registered = [] {
        plat::WindowClass wc;
        wc.name = "LayerTestParent";
        wc.proc = parent_proc;
        return plat::RegisterWindowClass(wc);
    }();
    EXPECT_TRUE(registered);
    plat::CreateParams p;
    p.className = "LayerTestParent";
    p.style = plat::kStyleOverlapped;
    p.width = 400;
    p.height = 300;
    return plat::CreateWindow(p);
}

TEST(ListBox, RowsSelectionAndNotifications) {
    plat::Window* parent = make_parent();
    ASSERT_NE(parent, nullptr);
    plat::CreateParams p;
    p.caption = "List";
    p.style = plat::kStyleChild | plat::kStyleVisible | plat::kStyleCaption | plat::kStyleVScroll;
    p.parent = parent;
    p.x = 10;
    p.y = 10;
    p.width = 200;
    p.height = 100;
    // The notify flag goes with the click further down, which is expected to reach the parent as a
    // Command message.
    plat::Window* list = plat::CreateListBox(p, plat::kListNotify | plat::kListUseTabStops);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(plat::GetClassName(list), "LISTBOX");
    EXPECT_EQ(plat::GetWindowText(list), "List");
    EXPECT_EQ(plat::ListBoxGetCurSel(list), -1);
    // Adding returns the row's index, so three additions give 0, 1 and 2.
    EXPECT_EQ(plat::ListBoxAddString(list, "a\tb"), 0);
    EXPECT_EQ(plat::ListBoxAddString(list, "\xe9t\xe9"), 1);  // 8-bit text comes back as it went in
    EXPECT_EQ(plat::ListBoxAddString(list, "c"), 2);
    EXPECT_EQ(plat::ListBoxGetCount(list), 3);
    EXPECT_EQ(plat::ListBoxGetText(list, 1), "\xe9t\xe9");
    // A row past the end gives an empty string.
    EXPECT_EQ(plat::ListBoxGetText(list, 7), "");

    // Drops whatever arrived while the list was built, so the empty check below covers only the
    // selection calls.
    g_commands.clear();
    EXPECT_TRUE(plat::ListBoxSetCurSel(list, 2));
    EXPECT_EQ(plat::ListBoxGetCurSel(list), 2);
    // With three rows the last valid index is 2; a refused index leaves the selection where it
    // was. The -1 below is accepted and means no selection.
    EXPECT_FALSE(plat::ListBoxSetCurSel(list, 3));
    EXPECT_EQ(plat::ListBoxGetCurSel(list), 2);
    EXPECT_TRUE(plat::ListBoxSetCurSel(list, -1));
    EXPECT_EQ(plat::ListBoxGetCurSel(list), -1);
    EXPECT_TRUE(g_commands.empty()) << "the program's own choices are not reported";

    ASSERT_TRUE(plat::ListBoxClickRow(list, 1));
    EXPECT_EQ(plat::ListBoxGetCurSel(list), 1);
    ASSERT_EQ(g_commands.size(), 1u);
    // The notification code sits above the low 16 bits of the first value; the second value is the
    // list's own window handle.
    EXPECT_EQ(g_commands[0].first >> 16, plat::kListSelChange);
    EXPECT_EQ(g_commands[0].second, reinterpret_cast<intptr_t>(list));

    EXPECT_TRUE(plat::ListBoxResetContent(list));
    EXPECT_EQ(plat::ListBoxGetCount(list), 0);
    EXPECT_EQ(plat::ListBoxGetCurSel(list), -1);

    // Its place is the window's; after its end it is no list box.
    plat::MoveWindow(list, 20, 30, 150, 80, true);
    plat::Rect r = plat::GetWindowRect(list);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.width(), 150);
    // Only the parent is destroyed; the list, as its child, goes with it. Calls on the dead handle
    // then return -1.
    plat::DestroyWindow(parent);
    EXPECT_FALSE(plat::IsWindow(list));
    EXPECT_EQ(plat::ListBoxAddString(list, "x"), -1);
    EXPECT_EQ(plat::ListBoxGetCurSel(list), -1);
}

// One call of the dialog procedure. The defaulted comparison lets whole vectors of events be
// checked in one step.
struct Event {
    plat::DlgMsg msg;
    uintptr_t id;
    intptr_t code;
    bool operator==(const Event&) const = default;
};
std::vector<Event> g_events;
// The procedure is a plain function without captures, so the tests steer it through these globals
// and have to set them back themselves.
bool g_destroyOnClose = false;
bool g_destroyOnInit = false;

long record_proc(plat::Dialog* d, plat::DlgMsg m, uintptr_t wp, intptr_t lp) {
    // Recorded before anything is done, so messages caused by the lines below come after the one
    // that caused them: InitDialog first, then the Command from setting the text.
    g_events.push_back({m, wp, lp});
    if (m == plat::DlgMsg::InitDialog && g_destroyOnInit) plat::DestroyDialog(d);
    // Also runs when the line above has just destroyed the dialog; setting text in an ended dialog
    // simply returns false.
    if (m == plat::DlgMsg::InitDialog) plat::SetDlgItemText(d, 20, "start");
    if (m == plat::DlgMsg::Close && g_destroyOnClose) plat::DestroyDialog(d);
    // Closing again from the Destroy handler must do nothing.
    if (m == plat::DlgMsg::Destroy) {
        EXPECT_FALSE(plat::DestroyDialog(d));
    }
    return 0;
}

// A group flag starts a new set of radio buttons: 31 and 32 form one, 41 and 42 the next.
const plat::DialogItem kItems[] = {
    {plat::ControlKind::Edit, 20, "", 5, 5, 100, 12, 0},
    {plat::ControlKind::AutoRadioButton, 31, "A1", 5, 20, 30, 12, plat::kCtlGroup},
    {plat::ControlKind::AutoRadioButton, 32, "A2", 40, 20, 30, 12, 0},
    {plat::ControlKind::AutoRadioButton, 41, "B1", 5, 35, 30, 12, plat::kCtlGroup},
    {plat::ControlKind::AutoRadioButton, 42, "B2", 40, 35, 30, 12, 0},
    {plat::ControlKind::DefPushButton, 1, "OK", 5, 50, 40, 14, 0},
    {plat::ControlKind::PushButton, 2, "Cancel", 50, 50, 40, 14, 0},
};
// The last number is the count of entries in kItems and must be changed together with that table.
const plat::DialogResource kDialog = {"TEST", "Test Dialog", "MS Sans Serif", 8, 120, 70, kItems, 7};

using plat::DlgMsg;
const intptr_t kClicked = static_cast<intptr_t>(plat::Notify::Clicked);
const intptr_t kChanged = static_cast<intptr_t>(plat::Notify::Changed);

TEST(Dialogs, ControlsReportLikeTheOldDialogManager) {
    g_events.clear();
    g_destroyOnClose = g_destroyOnInit = false;
    plat::Dialog* d = plat::CreateDialog(kDialog, nullptr, record_proc);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(plat::GetDialogCaption(d), "Test Dialog");
    // The text set while opening is reported like a typed one.
    EXPECT_EQ(g_events, (std::vector<Event>{{DlgMsg::InitDialog, 0, 0}, {DlgMsg::Command, 20, kChanged}}));

    g_events.clear();
    plat::SetDlgItemText(d, 20, "start");  // the same text again is still reported
    // Ten characters arrive as one change report, not one for each character.
    plat::TypeDlgItemText(d, 20, "typed text");
    EXPECT_EQ(g_events, (std::vector<Event>{{DlgMsg::Command, 20, kChanged}, {DlgMsg::Command, 20, kChanged}}));
    // The size counts the terminator, so 6 leaves room for the five letters of "typed".
    EXPECT_EQ(plat::GetDlgItemText(d, 20, 6), "typed");
    EXPECT_EQ(plat::GetDlgItemText(d, 20, 0), "");

    // A click checks its radio button and clears only its own group.
    plat::CheckDlgButton(d, 31, true);
    plat::CheckDlgButton(d, 41, true);
    g_events.clear();
    ASSERT_TRUE(plat::ClickDlgItem(d, 32));
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, 31));
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, 32));
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, 41));
    ASSERT_TRUE(plat::ClickDlgItem(d, 32));  // clicking the checked one keeps it checked
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, 32));
    EXPECT_EQ(g_events, (std::vector<Event>{{DlgMsg::Command, 32, kClicked}, {DlgMsg::Command, 32, kClicked}}));

    // Enter is the default button, Escape is Cancel (2); neither closes.
    g_events.clear();
    plat::PressDialogKey(d, plat::DialogKey::Enter);
    plat::PressDialogKey(d, plat::DialogKey::Escape);
    plat::ClickDialogCloseBox(d);
    EXPECT_EQ(g_events, (std::vector<Event>{{DlgMsg::Command, 1, kClicked}, {DlgMsg::Command, 2, kClicked}, {DlgMsg::Close, 0, 0}}));
    // The recorder only notes Close while g_destroyOnClose is false, so the dialog is still there.
    EXPECT_TRUE(plat::IsDialog(d));

    g_events.clear();
    g_destroyOnClose = true;
    plat::ClickDialogCloseBox(d);
    // Destroy follows Close because the procedure itself ends the dialog while it handles Close.
    EXPECT_EQ(g_events, (std::vector<Event>{{DlgMsg::Close, 0, 0}, {DlgMsg::Destroy, 0, 0}}));
    EXPECT_FALSE(plat::IsDialog(d));
    EXPECT_FALSE(plat::DestroyDialog(d));
    EXPECT_FALSE(plat::SetDlgItemText(d, 20, "gone"));
    plat::ProcessPendingEvents();

    // Handles are never reused; a dialog that ends while opening is none.
    plat::Dialog* next = plat::CreateDialog(kDialog, nullptr, record_proc);
    EXPECT_NE(next, d);
    plat::DestroyDialog(next);
    g_destroyOnInit = true;
    EXPECT_EQ(plat::CreateDialog(kDialog, nullptr, record_proc), nullptr);
    g_destroyOnInit = false;
}

const plat::DialogItem kListItems[] = {
    {plat::ControlKind::ListView, 10, "ID\tName", 5, 5, 150, 60, 0},
    {plat::ControlKind::DefPushButton, 1, "OK", 5, 70, 40, 14, 0},
    {plat::ControlKind::MultiLineEdit, 20, "", 50, 70, 100, 14, plat::kCtlReadOnly},
};
const plat::DialogResource kListDialog = {"LIST", "List", "MS Sans Serif", 8, 160, 90, kListItems, 3};

TEST(Dialogs, ListViewReportsOnlyWhatTheUserDoes) {
    g_events.clear();
    g_destroyOnClose = g_destroyOnInit = false;
    plat::Dialog* d = plat::CreateDialog(kListDialog, nullptr, record_proc);
    ASSERT_NE(d, nullptr);
    g_events.clear();
    // Rows are split at TAB into the header's columns; the program's own
    // changes are not reported.
    EXPECT_EQ(plat::DlgListAddRow(d, 10, "1\tfirst"), 0);
    EXPECT_EQ(plat::DlgListAddRow(d, 10, "2\tsecond"), 1);
    EXPECT_EQ(plat::DlgListAddRow(d, 10, "3\tthird"), 2);
    EXPECT_EQ(plat::DlgListRowText(d, 10, 1), "2\tsecond");
    EXPECT_EQ(plat::DlgListRowText(d, 10, 3), "");
    EXPECT_TRUE(plat::DlgListSelectRows(d, 10, {2, 0}));
    EXPECT_FALSE(plat::DlgListSelectRows(d, 10, {3}));
    EXPECT_EQ(plat::DlgListSelectedRows(d, 10), (std::vector<int>{0, 2}));
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(plat::DlgListRowCount(d, 20), -1);  // no list view

    const auto sel = static_cast<intptr_t>(plat::Notify::SelChange);
    const auto activated = static_cast<intptr_t>(plat::Notify::Activated);
    const auto del = static_cast<intptr_t>(plat::Notify::DeleteKey);
    ASSERT_TRUE(plat::SelectDlgListRows(d, 10, {1}));
    EXPECT_FALSE(g_events.empty());
    for (const Event& e : g_events) EXPECT_EQ(e, (Event{DlgMsg::Command, 10, sel}));
    EXPECT_EQ(plat::DlgListSelectedRows(d, 10), (std::vector<int>{1}));
    g_events.clear();
    ASSERT_TRUE(plat::DoubleClickDlgListRow(d, 10, 1));
    ASSERT_TRUE(plat::PressDlgItemKey(d, 10, plat::DialogKey::Delete));
    // Enter in the list is the default button's, reported once.
    ASSERT_TRUE(plat::PressDlgItemKey(d, 10, plat::DialogKey::Enter));
    std::vector<Event> seen;
    for (const Event& e : g_events)
        if (e.code != sel) seen.push_back(e);
    EXPECT_EQ(seen, (std::vector<Event>{{DlgMsg::Command, 10, activated}, {DlgMsg::Command, 10, del}, {DlgMsg::Command, 1, kClicked}}));

    // A disabled control, and a read-only edit that the program still fills.
    EXPECT_TRUE(plat::EnableDlgItem(d, 1, false));
    EXPECT_FALSE(plat::IsDlgItemEnabled(d, 1));
    EXPECT_TRUE(plat::SetDlgItemText(d, 20, "table"));
    EXPECT_EQ(plat::GetDlgItemText(d, 20, 100), "table");
    EXPECT_TRUE(plat::DlgListReset(d, 10));
    EXPECT_EQ(plat::DlgListRowCount(d, 10), 0);
    plat::DestroyDialog(d);
}

TEST(FileDialogs, HandlerAnswersAndLongPathsAreRefused) {
    std::vector<bool> saves;
    plat::SetFileDialogHandler([&](const plat::FileDialogRequest& r, std::string* path) {
        saves.push_back(r.save);
        *path = r.initialPath;
        return true;
    });
    plat::FileDialogRequest r;
    r.bufferSize = 16;
    std::string path = "unchanged";
    r.initialPath = "/tmp/short.BMF";  // 14 bytes and the terminator fit
    EXPECT_TRUE(plat::GetSaveFileName(r, &path));
    EXPECT_EQ(path, "/tmp/short.BMF");
    r.initialPath = "/tmp/longest.BMF";  // 16 bytes: no room for the terminator
    EXPECT_FALSE(plat::GetOpenFileName(r, &path));
    // The handler did run and supply the long path, as the second entry in saves shows, yet the
    // caller's string keeps its earlier value.
    EXPECT_EQ(path, "/tmp/short.BMF");
    EXPECT_EQ(saves, (std::vector<bool>{true, false}));
    // The handler refers to the local saves, so it has to be removed before this test returns.
    plat::SetFileDialogHandler(nullptr);
}

}  // namespace
