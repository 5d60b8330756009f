// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history_document.h"

#include <cstring>
#include <vector>

#include "common/results_log.h"
#include "plat/menu.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "ui/commands.h"
#include "ui/file_commands.h"
#include "ui/frame.h"
#include "ui/warnings_strip.h"

// The output is emptied first, so it is empty whenever false is returned.
bool document_log_lines(const nlohmann::json& doc, std::vector<std::string>* lines) {
    lines->clear();
    const auto log = doc.find("log");
    if (log == doc.end() || !log->is_array() || log->empty()) return false;
    // An entry that is not a string becomes an empty line, which keeps the others at their places:
    // ["a", 5, "b"] gives "a", "", "b".
    for (const auto& line : *log) lines->push_back(line.is_string() ? line.get<std::string>() : std::string());
    return true;
}

bool show_stored_run(const std::string& label, const nlohmann::json& doc) {
    std::vector<std::string> lines;
    // The log is checked before anything changes, so a document without one leaves the view and
    // its files as they were.
    if (!document_log_lines(doc, &lines)) return false;
    // Yes only starts Save as and ends here; the user has to open the run again. After any other
    // answer the log on show is replaced.
    if (ask_to_save(hWndClient, "File Exception") == plat::Answer::Yes) {
        plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_SAVEAS, 0);
        return false;
    }
    close_result_files();
    empty_log_lines();
    isnew = 0;
    storedRunShown = true;
    // strncpy writes no terminator when the label fills the space, so the next line sets it; a
    // label over 511 characters is cut.
    std::strncpy(CurrentFile, label.c_str(), sizeof CurrentFile - 1);
    CurrentFile[sizeof CurrentFile - 1] = '\0';
    plat::SetWindowText(hWndClient, CurrentFile);
    // A document starts at its top.
    nVPos = 0;
    nHPos = 0;
    plat::SetScrollPos(hWndClient, plat::Bar::Vertical, 0, true);
    plat::SetScrollPos(hWndClient, plat::Bar::Horizontal, 0, true);
    clear_log();  // the last run's record no longer describes the log on show
    for (const std::string& line : lines) output_string(nullptr, line.c_str());
    plat::InvalidateRect(hWndClient, nullptr, true);
    plat::ShowWindow(hWndClient, plat::Show::Normal);
    plat::UpdateWindow(hWndClient);
    enable_item(IDM_SAVE, false);
    for (int id : {IDM_SAVEAS, IDM_PRINT, IDM_MAIL, IDM_CLOSE}) enable_item(id, true);
    std::vector<std::string> warnings;
    if (const auto w = doc.find("warnings"); w != doc.end() && w->is_array())
        for (const auto& one : *w)
            if (one.is_string()) warnings.push_back(one.get<std::string>());
    // Called with an empty list too, so that the strip follows the document now on show.
    show_warnings(warnings);
    return true;
}
