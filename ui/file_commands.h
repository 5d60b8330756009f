// SPDX-License-Identifier: GPL-3.0-or-later
// The document commands: Open, Save and Save as, Close, files dropped on
// the frame or the view, and the question whether to save unsaved results.
#pragma once
#include <cstdio>

#include "plat/msgbox.h"
#include "plat/window.h"

extern std::FILE* theFile;   // the result file last opened, kept open; null when none
extern std::FILE* theFile2;  // the result file last saved, kept open; null when none
extern char FileName[512];   // path chosen in the open dialog or dropped
extern char FileName2[512];  // path chosen in the save dialog
extern int filetest;         // 1 when the last open or save dialog was confirmed
extern bool storedRunShown;  // the log shows a run opened from the history (Close empties it)

// While isnew is 1: beeps and asks "Do you want to save this test?" under
// `caption`. Answer::None when there was nothing to ask.
plat::Answer ask_to_save(plat::Window* owner, const char* caption);

void open_command(plat::Window* hWnd);   // File, Open (101)
void save_command(plat::Window* hWnd);   // File, Save (102) and Save as (103)
void close_command(plat::Window* hWnd);  // File, Close (107)
// A file dropped on `target` (the frame or the view).
void drop_command(plat::Window* target, const char* path);

// Closes both result files, each time putting the untitled caption back
// into CurrentFile (New Test, step 2).
void close_result_files();
// Every log line becomes empty; the count stays.
void empty_log_lines();
// Enables or greys File menu item `id` and redraws the menu bar.
void enable_item(int id, bool enabled);
