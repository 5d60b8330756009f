// SPDX-License-Identifier: GPL-3.0-or-later
// The server end of the video pipe: serves the pipe, starts vistrope from
// quobrix's own directory, sends the command word 0 and receives the 32-byte
// timing record. Every wait also watches the child, so a vistrope that ends
// or crashes never hangs the run, and the whole test is bounded from its last
// sign of progress, so one that hangs or is stopped does not either; every
// way out closes the pipe.
#include "videolink/vidtest.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/failures.h"
#include "common/run_stop.h"
#include "plat/app.h"
#include "plat/clock.h"
#include "plat/environment.h"
#include "plat/error.h"
#include "plat/msgbox.h"
#include "plat/sysinfo.h"
#include "plat/thread.h"
#include "resources/quobrix/strings.h"
#include "videolink/times.h"

plat::Pipe* hPipe = nullptr;
plat::Process* hProcess = nullptr;

namespace {

char program_override[512] = "";
char program_path[512] = "";

constexpr uint32_t kReadSliceMs = 250;    // one DoRead attempt
constexpr uint32_t kEndWaitMs = 60000;    // vistrope ends right after its record
constexpr uint32_t kBrokenEndWaitMs = 2000;  // ... and at once when the link broke

bool record_complete = false;
constexpr uint32_t kFlushWaitMs = 1000;

// The six tests take about two minutes on the reference machine and send
// nothing meanwhile: the bound is far beyond any machine that still works.
constexpr uint32_t kDefaultStallMs = 15 * 60 * 1000;
uint32_t stall_ms = kDefaultStallMs;
uint32_t last_progress = 0;  // clock reading of the last sign of progress

void progressed() { last_progress = plat::ClockMs(); }
bool stalled() { return plat::ClockMs() - last_progress >= stall_ms; }

void copy_string(char* dst, size_t size, const char* src) {
    std::snprintf(dst, size, "%s", src);
}

void pipe_box(const char* text) {
    failure_box(text, "Pipe Exception", plat::Icon::Stop);
}

// The resource names the program with ".exe", which programs here do not
// carry; only the copy beside quobrix is trusted.
void compose_program_path(const char* resourceName) {
    if (program_override[0] != '\0') {
        std::memcpy(program_path, program_override, sizeof program_path);
        return;
    }
    std::string name = resourceName;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    copy_string(program_path, sizeof program_path, (plat::ProgramDir() + "/" + name).c_str());
}

void close_pipe() {
    if (hPipe == nullptr) return;
    plat::FlushPipe(hPipe, kFlushWaitMs);
    plat::DisconnectPipe(hPipe);
    plat::ClosePipe(hPipe);
    hPipe = nullptr;
}

void release_process() {
    if (hProcess == nullptr) return;
    plat::CloseProcess(hProcess);  // kills and reaps one still running
    hProcess = nullptr;
}

}  // namespace

void set_video_stall_limit(uint32_t ms) { stall_ms = ms == 0 ? kDefaultStallMs : ms; }

void set_video_program(const char* path) { copy_string(program_override, sizeof program_override, path ? path : ""); }

const char* video_program_path() {
    compose_program_path(LoadResString(30));
    return program_path;
}

void ShowErrorMsg() {
    failure_box(plat::ErrorText(plat::GetLastError()).c_str(), "Operation Failed", plat::Icon::Exclamation);
}

int SendCommand() {
    const unsigned char word[4] = {0, 0, 0, 0};
    if (plat::WritePipe(hPipe, word, sizeof word, nullptr)) {
        progressed();
        return 1;
    }
    uint32_t err = plat::GetLastError();
    if (err == plat::kErrBrokenPipe || err == plat::kErrNoData)
        pipe_box("Connection with child was already broken!");
    else
        pipe_box("Bad write handle!");
    release_process();
    return 0;
}

int DoRead() {
    // The user stopped the run: vistrope is ended (and reaped), and the
    // record stays empty, so the run ends as a broken-off one.
    if (run_stop_requested != 0) {
        release_process();
        return 1;
    }
    unsigned char rec[sizeof(TIMES)];
    size_t got = 0;
    if (plat::ReadPipe(hPipe, rec, sizeof rec, &got, hProcess, kReadSliceMs)) {
        // A record cut short is no record: its missing fields would read as
        // tests that took no time.
        record_complete = got == sizeof rec;
        if (record_complete)
            times = decode_times(rec);
        else
            pipe_box("Bad Read Handle!");
        return 1;
    }
    if (plat::GetLastError() == plat::kErrNoData) {
        if (!stalled()) return 0;
        // Nothing for longer than any working vistrope takes: a hung or
        // stopped one is ended here, and the run goes on.
        release_process();
    }
    pipe_box("Bad Read Handle!");
    return 1;
}

int StartProcess() {
    times = TIMES{};
    char pipeName[100];
    copy_string(pipeName, sizeof pipeName, LoadResString(40));
    if (pipeName[0] == '\0') return 0;

    hPipe = plat::CreatePipeServer(pipeName);
    if (hPipe == nullptr) {
        ShowErrorMsg();
        return 0;
    }
    char programName[100];
    copy_string(programName, sizeof programName, LoadResString(30));
    if (programName[0] == '\0') {
        close_pipe();
        return 0;
    }
    compose_program_path(programName);
    // Without a screen of our own nobody could answer vistrope's boxes:
    // it then reports them on standard error, as batch mode does ours.
    if (plat::AppIsHeadless()) plat::SetEnv("QBX_BATCH", "1");
    plat::Process* child = plat::SpawnProcess(program_path, {});
    if (child == nullptr) {
        ShowErrorMsg();
        close_pipe();
        return 0;
    }
    progressed();
    if (!plat::ConnectPipe(hPipe, child, stall_ms)) {
        // vistrope ended, or hung, without connecting.
        ShowErrorMsg();
        plat::CloseProcess(child);
        close_pipe();
        return 0;
    }
    hProcess = child;
    progressed();
    record_complete = false;
    SendCommand();
    while (DoRead() == 0) {
    }
    if (hProcess != nullptr) {
        // One that outstays the wait is ended: no run leaves a process behind.
        plat::WaitForProcess(hProcess, record_complete ? kEndWaitMs : kBrokenEndWaitMs);
        release_process();
    }
    close_pipe();
    return 0;
}
