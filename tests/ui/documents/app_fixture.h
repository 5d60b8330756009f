// SPDX-License-Identifier: GPL-3.0-or-later
// The program's frame, started headless once per test program, with the
// file dialogs answered by the test and helpers to set up and read the log.
#pragma once
#include <string>
#include <vector>

#include "plat/filedialog.h"

namespace docfix {

// Init(false) once; later calls only check that the frame is there.
void StartFrameOnce();
// Sends menu command `id` to the frame, as choosing the item does.
void Choose(int id);
// A New Test whose run ends at once: the video section alone, on a screen
// too small for it. The section chosen is left at video.
void QuickNewTest();

// The next file dialogs confirm these paths ("" cancels); once the queue is
// empty every dialog is cancelled.
void QueueFileDialogAnswers(std::vector<std::string> paths);
std::vector<plat::FileDialogRequest> TakeFileDialogRequests();

// The log's lines, and a log made of `lines` as a run would leave it
// (painted, unsaved results).
std::vector<std::string> LogLines();
void SetUnsavedLog(const std::vector<std::string>& lines);
// Back to a quiet document: no result files, nothing unsaved, the known
// results closed, boxes and dialog requests forgotten, no settings stored.
void ResetDocument();

// Open file descriptors of this process (to see handles being closed).
int OpenFileCount();
// Pumps the event loop until done() or the time is up.
bool PumpUntil(bool (*done)(), int timeoutMs);
void PumpFor(int ms);

}  // namespace docfix
