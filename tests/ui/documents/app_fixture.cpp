// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/results_log.h"
#include "common/settings.h"
#include "core/driver.h"
#include "plat/menu.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"
#include "ui/commands.h"
#include "ui/file_commands.h"
#include "ui/frame.h"
#include "ui/known_results.h"

namespace docfix {
namespace {
// Guards the two containers below; the dialog handler and the helpers touch them only while
// holding it.
std::mutex g_mutex;
std::deque<std::string> g_answers;
std::vector<plat::FileDialogRequest> g_requests;
}  // namespace

void StartFrameOnce() {
    if (hGlobalWnd == nullptr) {
        // Each request is recorded before an answer is looked for, so cancelled dialogs are listed
        // too. An empty path uses up its place in the queue: with "" and "a.txt" queued, the first
        // dialog is cancelled and the second gets a.txt.
        plat::SetFileDialogHandler([](const plat::FileDialogRequest& r, std::string* path) {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_requests.push_back(r);
            if (g_answers.empty()) return false;
            *path = g_answers.front();
            g_answers.pop_front();
            return !path->empty();
        });
        ASSERT_EQ(Init(false), 1);
        plat::MoveWindow(hGlobalWnd, 0, 0, 1000, 700, true);
        plat::ProcessPendingEvents();
    }
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_NE(hGlobalWnd, nullptr);
}

void Choose(int id) { plat::SendMessage(hGlobalWnd, plat::Msg::Command, static_cast<uintptr_t>(id), 0); }

void QuickNewTest() {
    Choose(IDM_RUNVIDEO);
    plat::SetScreenSizeOverride({800, 600});
    Choose(IDM_NEW);
    plat::SetScreenSizeOverride({0, 0});
}

void QueueFileDialogAnswers(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& p : paths) g_answers.push_back(std::move(p));
}

std::vector<plat::FileDialogRequest> TakeFileDialogRequests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<plat::FileDialogRequest> out;
    // The swap empties the record, so a request is handed out once.
    out.swap(g_requests);
    return out;
}

std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    // Copies, so the result outlives a later clear_log.
    for (int i = 0; i < num; ++i) lines.emplace_back(szGreeting[i]);
    return lines;
}

void SetUnsavedLog(const std::vector<std::string>& lines) {
    clear_log();
    for (const std::string& l : lines) passtring(l.c_str());
    plat::InvalidateRect(hWndClient, nullptr, true);
    plat::UpdateWindow(hWndClient);
    isnew = 1;
}

void ResetDocument() {
    close_result_files();
    isnew = 0;
    // Copies the full size of CurrentFile, so oldfile must be at least as large. The title below
    // is set from the result.
    std::memcpy(CurrentFile, oldfile, sizeof CurrentFile);
    plat::SetWindowText(hWndClient, CurrentFile);
    if (listboxactive) destroy_known_results();
    listboxactive = 0;
    // Events still pending are served before the queues are emptied, so a dialog they raise is
    // forgotten as well.
    plat::ProcessPendingEvents();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_answers.clear();
        g_requests.clear();
    }
    FreshConfigHome();
    qbxtest::TakeMessageBoxes();
}

// The iterator's own descriptor is counted too, so compare two counts rather than trust one. If
// the directory can't be opened the result is 0.
int OpenFileCount() {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

bool PumpUntil(bool (*done)(), int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so it is tried once even with a timeout of 0, and
    // again after the last sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        plat::ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void PumpFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        plat::ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace docfix
