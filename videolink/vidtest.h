// SPDX-License-Identifier: GPL-3.0-or-later
// The video test link: starts vistrope, serves its pipe and receives `times`.
#pragma once
#include <cstdint>

#include "plat/pipe.h"
#include "plat/process.h"

extern plat::Pipe* hPipe;        // server end, valid during one StartProcess
extern plat::Process* hProcess;  // the running vistrope; nullptr once released

// Runs the video program and returns when its timings are in `times`;
// elapsed1 stays 0 when the test brought no record.
int StartProcess();
// Writes the command word 0; nonzero when it was written.
int SendCommand();
// One attempt to read the record: 0 to try again, nonzero when done.
int DoRead();
// The platform's text for the last error, in an "Operation Failed" box.
void ShowErrorMsg();

// The program StartProcess runs: vistrope from quobrix's own directory, or
// `path` when one is set (tests); nullptr or "" restores the default.
void set_video_program(const char* path);
// How long the video test may go without a sign of progress (connection,
// command word, record) before vistrope is ended as hung; 0 restores the
// generous default (tests shorten it).
void set_video_stall_limit(uint32_t ms);
// The program file StartProcess would run now.
const char* video_program_path();
