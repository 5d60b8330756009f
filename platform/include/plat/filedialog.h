// SPDX-License-Identifier: GPL-3.0-or-later
// The open and save file dialogs. A test (or batch mode) may put a handler
// in their place that answers instead of the user.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct Window;

enum : unsigned {
    kFileHideReadOnly = 1u << 0,
    kFilePathMustExist = 1u << 1,
    kFileMustExist = 1u << 2,  // open: the chosen file must exist
};

struct FileDialogRequest {
    Window* owner = nullptr;
    bool save = false;                                         // a save dialog, else an open one
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // (description, patterns separated by ';')
    int filterIndex = 1;                                       // one-based
    std::string defaultExtension;                              // added to a name without one; "" or "*": none
    std::string initialPath;
    unsigned flags = 0;
    size_t bufferSize = 512;                                   // room for the path with its terminator
};

// True and the chosen path when the user confirmed; false when cancelled or
// when the path does not fit in bufferSize.
bool GetOpenFileName(const FileDialogRequest& r, std::string* path);
bool GetSaveFileName(const FileDialogRequest& r, std::string* path);

// Answers in place of the dialogs: return true and set *path to confirm.
// An empty handler restores the real dialogs.
using FileDialogHandler = std::function<bool(const FileDialogRequest&, std::string* path)>;
void SetFileDialogHandler(FileDialogHandler h);

}  // namespace plat
