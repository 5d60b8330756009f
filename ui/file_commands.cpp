// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_commands.h"

#include <cctype>
#include <cstring>
#include <string>

#include "common/memory.h"
#include "common/result_record.h"
#include "common/results_log.h"
#include "plat/file_replace.h"
#include "plat/filedialog.h"
#include "plat/menu.h"
#include "resources/quobrix/menu.h"
#include "ui/commands.h"
#include "ui/frame.h"
#include "results/log_file.h"
#include "ui/log_from_file.h"
#include "results/json_document.h"
#include "ui/printing.h"
#include "ui/results_view.h"
#include "ui/warnings_strip.h"

std::FILE* theFile = nullptr;
std::FILE* theFile2 = nullptr;
char FileName[512] = "";
char FileName2[512] = "";
int filetest = 0;
bool storedRunShown = false;

namespace {

void copy_path(char (&dst)[512], const char* src) {
    size_t n = std::strlen(src);
    if (n > sizeof dst - 1) n = sizeof dst - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

void file_box(plat::Window* owner, const char* text) {
    plat::MessageBox(owner, text, "File Exception", plat::Icon::Exclamation);
}

plat::FileDialogRequest result_file_dialog(bool save) {
    plat::FileDialogRequest r;
    r.owner = hGlobalWnd;
    r.save = save;
    r.title = save ? "File Save" : "File Open";
    r.filters = {{"Benchmark Files (*.BMF)", "*.BMF"}, {"ALL FILES (*.*)", "*.*"}};
    if (save) r.filters.push_back({"Results as JSON (*.json)", "*.json"});
    if (save) r.filters.push_back({"PDF document (*.pdf)", "*.pdf"});
    r.filterIndex = 1;
    r.defaultExtension = "*";
    r.flags = save ? plat::kFileHideReadOnly | plat::kFilePathMustExist
                   : plat::kFileHideReadOnly | plat::kFilePathMustExist | plat::kFileMustExist;
    r.bufferSize = 512;
    return r;
}

void show_caption(plat::Window* view) {
    plat::SetWindowText(view, CurrentFile);
    plat::ShowWindow(view, plat::Show::Normal);
    plat::UpdateWindow(view);
}

// Opens the file for reading and writing as the result file is kept; one
// that may only be read is still shown (it is never written through this
// handle). Only regular files: a directory, a device or a pipe is no
// result file and could block or never end.
std::FILE* open_existing(const char* path) { return plat::OpenRegularFile(path, true); }

// Opens FileName and replaces the log with its lines. The log and the
// document stay as they were when the file cannot be read whole.
void open_result_file(plat::Window* view, plat::Window* failOwner) {
    std::FILE* f = open_existing(FileName);
    if (f == nullptr) {
        file_box(failOwner, "Could not open the file.");
        return;
    }
    char* bytes = nullptr;
    size_t size = 0;
    int rc = read_whole_file(f, &bytes, &size);
    if (rc != kReadOk) {
        std::fclose(f);
        file_box(failOwner, rc == kReadTooLarge ? "The file is too large to be a result file." : "Could not open the file.");
        return;
    }
    // The earlier result file would otherwise stay open for good.
    if (theFile != nullptr) std::fclose(theFile);
    theFile = f;
    storedRunShown = false;
    empty_log_lines();
    // A document opens at its first line.
    nVPos = 0;
    nHPos = 0;
    plat::SetScrollPos(view, plat::Bar::Vertical, 0, true);
    plat::SetScrollPos(view, plat::Bar::Horizontal, 0, true);
    plat::InvalidateRect(view, nullptr, true);
    plat::UpdateWindow(view);
    isnew = 0;
    copy_path(CurrentFile, FileName);
    show_caption(view);
    append_result_lines(view, bytes, size);
    int err = 0;
    FreeMemory(bytes, &err);
    enable_item(IDM_SAVE, false);
    for (int id : {IDM_SAVEAS, IDM_PRINT, IDM_MAIL, IDM_CLOSE}) enable_item(id, true);
}

// Whether the name ends in `ext` (any case): ".json" asks for the JSON
// document, ".pdf" for the printed pages.
bool names_file_kind(const char* path, const char* ext) {
    const size_t n = std::strlen(path), k = std::strlen(ext);
    if (n < k) return false;
    for (size_t i = 0; i < k; ++i)
        if (std::tolower(static_cast<unsigned char>(path[n - k + i])) != ext[i]) return false;
    return true;
}

// The record describes the lines on show only when they are its run's,
// every one (not a file opened since, not a closed document).
bool record_shows_log() {
    const ResultRecord& r = result_record;
    if (!r.ended || r.log_lines.size() != static_cast<size_t>(num)) return false;
    for (int i = 0; i < num; ++i)
        if (r.log_lines[static_cast<size_t>(i)] != szGreeting[i]) return false;
    return true;
}

// The run's JSON document. It is an export, not the result file: the
// caption, the Save item and the unsaved state stay as they are.
void save_json_document(plat::Window* hWnd) {
    if (!record_shows_log() || !write_result_json(FileName2, result_record)) file_box(hWnd, "Error Writing file!");
}

}  // namespace

void enable_item(int id, bool enabled) {
    plat::EnableMenuItem(hMenu, id, enabled);
    plat::DrawMenuBar(hGlobalWnd);
}

void empty_log_lines() {
    for (int i = 0; i < num; ++i) szGreeting[i][0] = '\0';
    show_warnings({});  // the strip speaks of the lines that were on show
}

void close_result_files() {
    storedRunShown = false;
    if (theFile != nullptr) {
        std::fclose(theFile);
        theFile = nullptr;
        std::memcpy(CurrentFile, oldfile, sizeof CurrentFile);
    }
    if (theFile2 != nullptr) {
        std::fclose(theFile2);
        theFile2 = nullptr;
        std::memcpy(CurrentFile, oldfile, sizeof CurrentFile);
    }
}

plat::Answer ask_to_save(plat::Window* owner, const char* caption) {
    if (isnew != 1) return plat::Answer::None;
    plat::MessageBeep();
    return plat::MessageBox(owner, "Do you want to save this test?", caption, plat::Icon::Question, plat::Buttons::YesNo);
}

void open_command(plat::Window* hWnd) {
    if (ask_to_save(hWnd, "File Exception") == plat::Answer::Yes) {
        plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_SAVEAS, 0);
        return;
    }
    std::string path;
    filetest = plat::GetOpenFileName(result_file_dialog(false), &path) ? 1 : 0;
    if (filetest != 1) return;
    copy_path(FileName, path.c_str());
    open_result_file(hWnd, hWnd);
}

void drop_command(plat::Window* target, const char* path) {
    // A longer path would be cut and name some other file.
    if (std::strlen(path) >= sizeof FileName) {
        file_box(hGlobalWnd, "Could not open the file.");
        return;
    }
    copy_path(FileName, path);
    if (ask_to_save(target, "File Exception") == plat::Answer::Yes) {
        plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_SAVEAS, 0);
        return;
    }
    open_result_file(hWndClient, hGlobalWnd);
}

void save_command(plat::Window* hWnd) {
    std::string path;
    filetest = plat::GetSaveFileName(result_file_dialog(true), &path) ? 1 : 0;
    if (filetest != 1) return;
    copy_path(FileName2, path.c_str());
    // Only a regular file is ever replaced, and only when the user says so.
    // Anything else by that name (a directory, a device, a FIFO that would
    // wait for a reader) is never opened.
    switch (plat::ExamineSaveTarget(FileName2)) {
        case plat::SaveTarget::Absent:
            break;
        case plat::SaveTarget::Regular:
            if (plat::MessageBox(hWnd, "File Already Exists!  Overwrite?", "File Exception", plat::Icon::Question,
                                 plat::Buttons::YesNo) != plat::Answer::Yes)
                return;
            break;
        default:
            file_box(hWnd, "Error Writing file!");
            return;
    }
    if (names_file_kind(FileName2, ".json")) {
        save_json_document(hWnd);
        return;
    }
    // The pages File, Print makes, as an export like the JSON document.
    if (names_file_kind(FileName2, ".pdf")) {
        if (!print_log_to_pdf(FileName2)) file_box(hWnd, "Error Writing file!");
        return;
    }
    // The old file stays whole until the new one is complete.
    std::FILE* f = nullptr;
    if (write_result_lines(FileName2, 0, nEnd, &f) != 0) {
        // Not saved: the results still count as unsaved.
        file_box(hWnd, "Error Writing file!");
        return;
    }
    if (theFile != nullptr) {
        std::fclose(theFile);
        theFile = nullptr;
    }
    if (theFile2 != nullptr) std::fclose(theFile2);
    theFile2 = f;
    isnew = 0;
    copy_path(CurrentFile, FileName2);
    show_caption(hWnd);
    enable_item(IDM_SAVE, false);
    enable_item(IDM_CLOSE, true);
}

void close_command(plat::Window* hWnd) {
    if (theFile == nullptr && theFile2 == nullptr && !storedRunShown) {
        file_box(hWnd, "No opened file handles.");
        return;
    }
    if (storedRunShown) {
        storedRunShown = false;
        std::memcpy(CurrentFile, oldfile, sizeof CurrentFile);
        empty_log_lines();
    }
    if (theFile != nullptr) {
        std::fclose(theFile);
        theFile = nullptr;
        std::memcpy(CurrentFile, oldfile, sizeof CurrentFile);
        empty_log_lines();
    }
    if (theFile2 != nullptr) {
        std::fclose(theFile2);
        theFile2 = nullptr;
        std::memcpy(CurrentFile, oldfile, sizeof CurrentFile);
        empty_log_lines();
    }
    plat::InvalidateRect(hWnd, nullptr, true);
    plat::SetWindowText(hWnd, szTitle);
    plat::ShowWindow(hWnd, plat::Show::Normal);
    plat::UpdateWindow(hWnd);
    for (int id : {IDM_SAVE, IDM_SAVEAS, IDM_PRINT, IDM_MAIL, IDM_CLOSE}) enable_item(id, false);
}
