// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history_compare.h"

#include "plat/data_dir.h"
#include "plat/desktop.h"
#include "plat/error.h"
#include "plat/msgbox.h"
#include "resources/quobrix/dialogs.h"
#include "results/compare.h"
#include "ui/frame.h"
#include "results/run_history.h"
#include "results/report_html.h"

plat::Dialog* hCompare = nullptr;

namespace {

// Replaced as a whole by compare_stored_runs(); both the table and the report are made from it, so
// they show the same runs.
std::vector<ReportSource> g_sources;  // the runs the window compares, base first

void compare_box(const std::string& text) { plat::MessageBox(hGlobalWnd, text, "History", plat::Icon::Exclamation); }

// Document and label of a run sit at the same index of the two vectors.
std::string table_text() {
    std::vector<nlohmann::json> docs;
    std::vector<std::string> names;
    for (const ReportSource& s : g_sources) {
        docs.push_back(s.document);
        names.push_back(s.label);
    }
    return compare_table(docs, names);
}

void open_report() {
    const std::string path = compare_report_path();
    // The test for an empty path comes first, so nothing is written without a data directory. Each
    // report replaces the one before, as the path is fixed.
    if (path.empty() || !write_report_html(path, g_sources)) {
        compare_box("The report cannot be written: " + plat::ErrorText(plat::GetLastError()));
        return;
    }
    if (!plat::OpenInDesktop(path))
        compare_box("The report is in " + path + ", but no browser could be started for it (xdg-open: " +
                    plat::ErrorText(plat::GetLastError()) + ").");
}

}  // namespace

std::string compare_report_path() {
    const std::string dir = plat::PrivateDataDir("quobrix");
    return dir.empty() ? dir : dir + "/compared-runs.html";
}

// Runs are gathered in a local vector and reach g_sources only when all were read: if the third of
// three fails, an open window and its report keep the earlier comparison.
bool compare_stored_runs(const std::vector<int64_t>& ids) {
    std::vector<ReportSource> sources;
    for (int64_t id : ids) {
        const std::string reference = std::to_string(id);
        std::string error;
        const std::optional<std::string> text = history_document(reference, &error);
        // With exceptions off, damaged text parses to a discarded value. A missing text gives a
        // null value, which is not discarded, hence the two tests below.
        nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!text || doc.is_discarded()) {
            compare_box("Run " + reference + " cannot be read: " + (text ? "its document is damaged" : error));
            return false;
        }
        sources.push_back(ReportSource{result_source_label(reference), std::move(doc), history_run_time(reference)});
    }
    // Must come before the dialog is made, because InitDialog builds the table from g_sources. A
    // window already open gets no InitDialog, so its text is set directly.
    g_sources = std::move(sources);
    if (hCompare == nullptr || !plat::IsDialog(hCompare))
        hCompare = plat::CreateDialog(kCompareDialog, hGlobalWnd, CompareDlgProc);
    else
        plat::SetDlgItemText(hCompare, IDC_CMP_TABLE, table_text());
    return hCompare != nullptr;
}

long CompareDlgProc(plat::Dialog* dlg, plat::DlgMsg msg, uintptr_t wParam, intptr_t) {
    switch (msg) {
        case plat::DlgMsg::InitDialog:
            plat::SetDlgItemText(dlg, IDC_CMP_TABLE, table_text());
            return 1;
        case plat::DlgMsg::Command:
            if (wParam == IDC_CMP_REPORT) open_report();
            if (wParam == IDC_CANCEL) plat::DestroyDialog(dlg);
            return 1;
        case plat::DlgMsg::Close: plat::DestroyDialog(dlg); return 1;
        case plat::DlgMsg::Destroy:
            // Clears the pointer only if it names this dialog; the next comparison then makes a
            // new window.
            if (hCompare == dlg) hCompare = nullptr;
            return 1;
    }
    return 0;
}
