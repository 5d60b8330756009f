// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history_window.h"

#include <algorithm>
#include <memory>

#include "history/listing.h"
#include "history/record.h"
#include "plat/file_replace.h"
#include "plat/msgbox.h"
#include "resources/quobrix/dialogs.h"
#include "ui/frame.h"
#include "results/run_history.h"
#include "ui/history_compare.h"
#include "ui/history_document.h"
#include "ui/history_machines.h"
#include "results/store_link.h"

plat::Dialog* hHistory = nullptr;

namespace {

// Row numbers of the list are indexes into this vector, so the two must be refilled together, as
// fill_list() does.
std::vector<history::StoredRun> g_runs;  // the rows of the list, newest first

void history_box(const std::string& text) {
    plat::MessageBox(hGlobalWnd, text, "History", plat::Icon::Exclamation);
}

// The store, or nullptr: with `*absent` when there is no history yet (no
// box then), else after a box that says why.
std::unique_ptr<history::ResultsStore> open_store(bool* absent) {
    *absent = false;
    const std::string path = history_database_path();
    if (path.empty()) {
        history_box("There is no private data directory for the history.");
        return nullptr;
    }
    // Looking at an empty history makes no database.
    if (plat::ExamineSaveTarget(path) == plat::SaveTarget::Absent) {
        *absent = true;
        // Returns without a box, leaving it to the caller to treat a missing history as an empty
        // one.
        return nullptr;
    }
    history::StoreError e;
    std::unique_ptr<history::ResultsStore> store = history::ResultsStore::open(path, history::kBusyTimeoutMs, false, &e);
    if (!store) history_box("The history cannot be read: " + path + ": " + e.text);
    return store;
}

std::vector<int> selected_rows() { return plat::DlgListSelectedRows(hHistory, IDC_HIST_LIST); }

// Open wants one run, Compare two or more, Delete at least one.
void follow_selection() {
    // Called after each change of the selection or the list, since the buttons do not follow by
    // themselves.
    const size_t n = selected_rows().size();
    plat::EnableDlgItem(hHistory, IDC_HIST_OPEN, n == 1);
    plat::EnableDlgItem(hHistory, IDC_HIST_COMPARE, n >= 2);
    plat::EnableDlgItem(hHistory, IDC_HIST_DELETE, n >= 1);
    // This button does not depend on the selection: it needs a store that is named and no read
    // under way.
    plat::EnableDlgItem(hHistory, IDC_HIST_MACHINES, !configured_store_address().empty() && !store_machines_busy());
}

void show_machines() {
    // The window may be closed while the store is read, so the callback checks that the dialog
    // still exists before it touches the buttons.
    if (!show_store_machines([] {
            if (hHistory != nullptr && plat::IsDialog(hHistory)) follow_selection();
        }))
        return;
    follow_selection();  // off while the store is read
}

// Reads the runs again and rebuilds the rows, then selects the row asked for or the nearest one
// that exists.
void fill_list(int selectRow) {
    // Emptied first, so a history that is absent or cannot be read leaves an empty list instead of
    // stale rows.
    g_runs.clear();
    bool absent = false;
    if (std::unique_ptr<history::ResultsStore> store = open_store(&absent)) {
        history::StoreError e;
        if (auto runs = store->runs(&e)) g_runs = std::move(*runs);
        else history_box("The history cannot be read: " + e.text);
    }
    plat::DlgListReset(hHistory, IDC_HIST_LIST);
    for (const history::StoredRun& r : g_runs) plat::DlgListAddRow(hHistory, IDC_HIST_LIST, history_row_text(r));
    if (!g_runs.empty()) {
        // After the last of five rows was deleted, the caller asks for row 4 of the four left, and
        // the clamp gives 3. An empty list never gets here, as the upper bound would be -1.
        const int row = std::clamp(selectRow, 0, static_cast<int>(g_runs.size()) - 1);
        plat::DlgListSelectRows(hHistory, IDC_HIST_LIST, {row});
    }
    // Also needed for an empty list, where it turns Open, Compare and Delete off.
    follow_selection();
}

std::string run_label(const history::StoredRun& r) {
    return "run " + std::to_string(r.id) + " of " + history::local_time_text(r.finished_at);
}

void open_selected() {
    const std::vector<int> rows = selected_rows();
    // A double-click or Enter can arrive without the button being enabled, so the count is checked
    // here as well.
    if (rows.size() != 1) return;
    // Refers into g_runs, so the list must not be refilled before the last use of r.
    const history::StoredRun& r = g_runs[static_cast<size_t>(rows[0])];
    std::string error;
    const std::optional<std::string> text = history_document(std::to_string(r.id), &error);
    // Parsing does not throw: damaged text gives a discarded value, which is caught below before
    // the document is searched for its log.
    const nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!text) {
        history_box("Run " + std::to_string(r.id) + " cannot be read: " + error);
        return;
    }
    // Filled only to find out whether there is a log, so that the box can say so;
    // show_stored_run() takes the lines out again itself.
    std::vector<std::string> lines;
    if (doc.is_discarded() || !document_log_lines(doc, &lines)) {
        history_box("Run " + std::to_string(r.id) + " holds no results log.");
        return;
    }
    show_stored_run("History: " + run_label(r), doc);
}

void compare_selected() {
    const std::vector<int> rows = selected_rows();
    if (rows.size() < 2) return;
    // In the order they were recorded: the oldest is the base.
    std::vector<int64_t> ids;
    // Rows are turned into ids at once, because compare_stored_runs() knows nothing of this list.
    // Rows run from newest to oldest: ids 9, 7, 4 are sorted to 4, 7, 9, and 4 becomes the base.
    for (int row : rows) ids.push_back(g_runs[static_cast<size_t>(row)].id);
    std::sort(ids.begin(), ids.end());
    compare_stored_runs(ids);
}

// Asks once for the whole selection, deletes run by run and then reads the list again.
void delete_selected() {
    const std::vector<int> rows = selected_rows();
    if (rows.empty()) return;
    const std::string what = rows.size() == 1 ? run_label(g_runs[static_cast<size_t>(rows[0])])
                                              : "the " + std::to_string(rows.size()) + " selected runs";
    // No is the default: a stray Enter keeps the runs.
    if (plat::MessageBox(hGlobalWnd, "Delete " + what + " from the history?", "History", plat::Icon::Question,
                         plat::Buttons::YesNo, 1) != plat::Answer::Yes)
        return;
    bool absent = false;
    std::unique_ptr<history::ResultsStore> store = open_store(&absent);
    if (!store) return;
    // g_runs is left alone during the loop, so the row numbers stay valid although runs vanish
    // from the store.
    for (int row : rows) {
        history::StoreError e;
        bool found = false;
        // found is not looked at: a run that is already gone counts as deleted.
        if (!store->delete_run(g_runs[static_cast<size_t>(row)].id, &found, &e)) {
            history_box("The run cannot be deleted: " + e.text);
            // The first error ends the loop. Runs deleted before it stay deleted, and the refill
            // below shows what is left.
            break;
        }
    }
    // Closes this store before fill_list() opens one of its own.
    store.reset();
    // Keeps the selection near the gap: with rows 2 and 3 of five deleted, three rows remain and
    // row 2 is selected.
    fill_list(rows.front());
}

}  // namespace

// One tab stands between fields: id, time, settings, five marks and the number of warnings, nine
// in all. The order must match the columns of the list.
std::string history_row_text(const history::StoredRun& r) {
    using history::mark_text;
    return std::to_string(r.id) + "\t" + history::local_time_text(r.finished_at) + "\t" + history::settings_text(r) +
           "\t" + mark_text(r.overall) + "\t" + mark_text(r.integer_mark) + "\t" + mark_text(r.fpu_mark) + "\t" +
           mark_text(r.disk_mark) + "\t" + mark_text(r.video_mark) + "\t" + std::to_string(r.warnings);
}

// Gives the live vector and not a copy: its contents change with every refill and are gone once
// the window closes.
const std::vector<history::StoredRun>& history_window_runs() { return g_runs; }

void open_history_window() {
    // A second call makes no second window; it reads the list again and selects the newest run.
    if (hHistory != nullptr && plat::IsDialog(hHistory)) {
        fill_list(0);
        return;
    }
    hHistory = plat::CreateDialog(kHistoryDialog, hGlobalWnd, HistoryDlgProc);
}

// Does nothing while the window is closed, so callers need not check.
void refresh_history_window() {
    if (hHistory != nullptr && plat::IsDialog(hHistory)) fill_list(0);
}

long HistoryDlgProc(plat::Dialog* dlg, plat::DlgMsg msg, uintptr_t wParam, intptr_t lParam) {
    switch (msg) {
        case plat::DlgMsg::InitDialog:
            // Set here already, because fill_list() works through hHistory and CreateDialog() may
            // not have returned yet.
            hHistory = dlg;
            fill_list(0);
            return 1;
        case plat::DlgMsg::Command: {
            // Only the list's messages use this code; the buttons are told apart by wParam alone.
            const auto code = static_cast<plat::Notify>(lParam);
            switch (static_cast<int>(wParam)) {
                case IDC_HIST_LIST:
                    if (code == plat::Notify::SelChange) follow_selection();
                    if (code == plat::Notify::Activated) open_selected();
                    if (code == plat::Notify::DeleteKey) delete_selected();
                    return 1;
                case IDC_HIST_OPEN: open_selected(); return 1;
                case IDC_HIST_COMPARE: compare_selected(); return 1;
                case IDC_HIST_DELETE: delete_selected(); return 1;
                case IDC_HIST_MACHINES: show_machines(); return 1;
                case IDC_CANCEL: plat::DestroyDialog(dlg); return 1;
                default: return 0;
            }
        }
        case plat::DlgMsg::Close: plat::DestroyDialog(dlg); return 1;
        case plat::DlgMsg::Destroy:
            // Forgets the window only if it is this one, so that the next open_history_window()
            // makes a new dialog; the rows are dropped with it.
            if (hHistory == dlg) hHistory = nullptr;
            g_runs.clear();
            return 1;
    }
    return 0;
}
