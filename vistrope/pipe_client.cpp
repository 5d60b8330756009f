// SPDX-License-Identifier: GPL-3.0-or-later
// The client end of the pipe: connect, read the command word, release
// test 1; and, in stage 7, write the record and end the program.
#include <cstdio>

#include "plat/clock.h"
#include "plat/error.h"
#include "plat/msgbox.h"
#include "plat/uithread.h"
#include "resources/vistrope/strings.h"
#include "vistrope/frame.h"

namespace {
constexpr uint32_t kPipeDefaultWaitMs = 50;  // the pipe's default time-out
// How long a pipe that is busy, or not there yet, is tried again: a server
// that turns a crowd of strangers away is busy for a moment.
constexpr uint32_t kOpenRetryMs = 10000;

bool worth_retrying(uint32_t err) { return err == plat::kErrPipeBusy || err == 2 /* not there */; }
}  // namespace

void DoRead() {
    unsigned char word[4];
    size_t got = 0;
    if (!plat::ReadPipe(hPipeRead, word, sizeof word, &got, nullptr, plat::kInfinite) || got != sizeof word) {
        if (plat::GetLastError() == plat::kErrNone) plat::SetLastError(plat::kErrBrokenPipe);
        ShowErrorMsg();
        bTerminate.store(1);
        return;
    }
    int value = static_cast<int>(static_cast<uint32_t>(word[0]) | static_cast<uint32_t>(word[1]) << 8 |
                                 static_cast<uint32_t>(word[2]) << 16 | static_cast<uint32_t>(word[3]) << 24);
    count.store(value);
    // 0 and 1 are commands; anything else is ignored and the next word read.
    bTerminate.store(value == 0 || value == 1 ? 1 : 0);
}

uint32_t PipeThread(void*) {
    char name[64];
    std::snprintf(name, sizeof name, "%s", LoadVisString(400));
    if (name[0] == '\0') return 0;
    // This thread starts while the frame is still making its windows and the
    // figure threads; its boxes and the release of test 1 need them.
    plat::WaitUntil([] { return frame_ready.load() != 0; }, plat::kInfinite, 10);
    const uint32_t start = plat::ClockMs();
    while (hPipeRead == nullptr && !bTerminate.load()) {
        plat::WaitPipe(name, kPipeDefaultWaitMs);
        hPipeRead = plat::OpenPipe(name);
        if (hPipeRead == nullptr &&
            (!worth_retrying(plat::GetLastError()) || plat::ClockMs() - start >= kOpenRetryMs)) {
            plat::MessageBox(hwndParent, "Could not open file for read", "Exception", plat::Icon::Stop);
            bTerminate.store(1);
        } else if (hPipeRead == nullptr) {
            plat::Sleep(10);
        }
    }
    while (!bTerminate.load() && hPipeRead != nullptr) DoRead();
    bTerminate.store(0);
    for (int i = 0; i < 4; ++i) {
        plat::SetThreadPriority(hThread[i], plat::Priority::BelowNormal);
        iState[i].store(100);
        plat::ResumeThread(hThread[i]);
    }
    return 0;
}

uint32_t DoWrite(void*) {
    unsigned char rec[32];
    encode_times(times, rec);
    if (!plat::WritePipe(hPipeRead, rec, sizeof rec, nullptr)) {
        uint32_t err = plat::GetLastError();
        if (err != plat::kErrBrokenPipe && err != plat::kErrNoData) ShowErrorMsg();
    }
    plat::PostMessage(hwndParent, plat::Msg::Destroy, 0, 0);
    return 0;
}
