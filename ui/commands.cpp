// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/commands.h"

#include <cstring>

#include "common/result_record.h"
#include "common/results_log.h"
#include "common/settings.h"
#include "core/driver.h"
#include "core/harness.h"
#include "disk/disktest.h"
#include "mail/settings_store.h"
#include "plat/menu.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "ui/about.h"
#include "ui/file_commands.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/history_window.h"
#include "ui/window_history.h"
#include "ui/known_results.h"
#include "ui/mail_dialog.h"
#include "ui/preferences.h"
#include "ui/printing.h"
#include "ui/warnings_strip.h"

// Menu commands end up in Command, which takes the drive items by their range and sends the rest
// through a switch, many of them to handlers outside. New Test and Exit first ask about unsaved
// results and save by sending the frame a menu command, which comes back into Command. New Test
// then resets document, log and scroll state in a fixed order, and GoMain carries out the whole
// run before the results are recorded and shown.
int isnew = 0;
int override_multi = -1;
int override_long = -1;

namespace {

// The value doubles as the offset from IDM_RUNALL, so the four ids must stay consecutive and in
// the order of the values: 2 ticks IDM_RUNALL + 2 and unticks the others.
void choose_test_set(uint32_t value) {
    TestValue = value;
    for (int id = IDM_RUNALL; id <= IDM_RUNVIDEO; ++id)
        plat::CheckMenuItem(hMenu, id, id == IDM_RUNALL + static_cast<int>(value));
}

// A missing item counts as ticked, so its flag becomes 0.
void toggle_drive(int id) {
    bool wasTicked = !plat::HasMenuItem(hMenu, id) || plat::IsMenuItemChecked(hMenu, id);
    plat::CheckMenuItem(hMenu, id, false);
    if (!wasTicked) plat::CheckMenuItem(hMenu, id, true);
    // The index stays within 0 to 9 because Command passes on only ids from that range.
    DRIVECHOSEN[id - IDM_DRIVE_FIRST] = wasTicked ? 0 : 1;
}

void new_test(plat::Window* hWnd) {
    if (ask_to_save(hWnd, "File Exception") == plat::Answer::Yes)
        plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_SAVE, 0);
    close_result_files();
    isnew = 1;
    if (GetRegEntry() == 12) {
        valueyesno = 0;
        valuelongtest = 0;
    }
    // Batch mode's switches outrank the stored ones for its one run.
    if (override_multi >= 0) valueyesno = override_multi;
    // 0 is an override too and switches the long test off; only a negative value leaves the
    // setting alone.
    if (override_long >= 0) valuelongtest = override_long;
    if (listboxactive) {
        destroy_known_results();
        listboxactive = 0;
    }
    hWndBar = nullptr;  // a left-over progress window is forgotten, not destroyed
    // Must come before num is set to 0: it blanks the lines below num, so afterwards it would
    // clear nothing.
    empty_log_lines();
    std::memcpy(CurrentFile, oldfile, sizeof CurrentFile);
    plat::SetWindowText(hWnd, CurrentFile);
    plat::InvalidateRect(hWnd, nullptr, true);
    plat::UpdateWindow(hWnd);
    num = 0;
    nVPos = 0;
    nHPos = 0;
    plat::SetScrollPos(hWnd, plat::Bar::Vertical, 0, true);
    plat::SetScrollPos(hWnd, plat::Bar::Horizontal, 0, true);
    // Close is left out: both result files were closed above, so there is no document to close.
    for (int id : {IDM_SAVE, IDM_SAVEAS, IDM_PRINT, IDM_MAIL}) enable_item(id, true);
    GoMain(hWnd);
    // The record is whole only with the closing sample and its warnings,
    // whichever way the run ended: Save As and batch mode both write it.
    record_run_end();
    record_window_run();
    refresh_history_window();
    show_run_warnings();
}

void exit_command(plat::Window* hWnd) {
    // The send returns only after save_command has run, so filetest below tells of this dialog and
    // not of an earlier one.
    if (ask_to_save(hWnd, "File Exeption") == plat::Answer::Yes) {
        plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_SAVEAS, 0);
        if (filetest != 1) return;  // the save dialog was cancelled: keep running
    }
    close_result_files();
    plat::PostQuitMessage(0);
}

void result_comparisons() {
    destroy_known_results();
    DrawListBox(hGlobalWnd);
    // The zeros do no harm: on_size reads the size from the window itself and places the list
    // while listboxactive is 1.
    plat::SendMessage(hGlobalWnd, plat::Msg::Size, 0, 0);
}

}  // namespace

void open_dropped_file(const char* path) { drop_command(hGlobalWnd, path); }
void open_dropped_file_on(plat::Window* target, const char* path) { drop_command(target, path); }

void Command(plat::Window* hWnd, int wCmd, intptr_t) {
    if (wCmd >= IDM_DRIVE_FIRST && wCmd < IDM_DRIVE_FIRST + 10) {
        toggle_drive(wCmd);
        return;
    }
    switch (wCmd) {
        case IDM_NEW: new_test(hWnd); break;
        case IDM_OPEN: open_command(hWnd); break;
        case IDM_SAVE:
        case IDM_SAVEAS: save_command(hWnd); break;
        case IDM_CLOSE: close_command(hWnd); break;
        case IDM_PRINT: print_command(); break;
        case IDM_PRINTSETUP: printer_setup_command(); break;
        case IDM_MAIL: open_mail_dialog(); break;
        case IDM_PREFERENCES: open_preferences(); break;
        case IDM_EXIT: exit_command(hWnd); break;
        case IDM_COMPARISONS: result_comparisons(); break;
        case IDM_RUNALL: choose_test_set(0); break;
        case IDM_RUNCPU: choose_test_set(1); break;
        case IDM_RUNDISK: choose_test_set(2); break;
        case IDM_RUNVIDEO: choose_test_set(3); break;
        case IDM_HELPINDEX: quobrix_help(plat::HelpCommand::Index); break;
        case IDM_USINGHELP: quobrix_help(plat::HelpCommand::HelpOnHelp); break;
        case IDM_ABOUT: about_command(); break;
        case IDM_HISTORY: open_history_window(); break;
        // An unknown id changes nothing; the view is merely brought up to date.
        default: plat::UpdateWindow(hWnd); break;
    }
}
