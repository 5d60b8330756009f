// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/results_log.h"

#include <cstring>

#include "common/frame_state.h"
#include "common/result_record.h"
#include "plat/memory.h"

char** szGreeting = nullptr;
int num = 0;

namespace {
int g_capacity = 0;
void (*g_listener)(const char*) = nullptr;

// The log lives in the frame's private heap; code that runs without a frame
// (tests) gets one on first use.
plat::Arena* log_heap() {
    if (heap == nullptr) heap = plat::CreateArena();
    return heap;
}

void append_line(const char* text) {
    plat::Arena* a = log_heap();
    // A log that starts again from its first line (New Test, Open) reuses
    // the storage of the one before: nothing can reach those lines any more,
    // and keeping them would let every reopened file add its whole size.
    if (num == 0) plat::ArenaResetBytes(a);
    if (num >= g_capacity) {
        int grown = g_capacity < 16 ? 16 : g_capacity * 2;
        void* table = plat::ArenaRealloc(a, szGreeting, sizeof(char*) * grown);
        if (table == nullptr) return;  // out of memory: the line is dropped, the log stays whole
        szGreeting = static_cast<char**>(table);
        g_capacity = grown;
    }
    size_t n = std::strlen(text);
    char* copy = plat::ArenaAllocBytes(a, n + 1);
    if (copy == nullptr) return;
    std::memcpy(copy, text, n + 1);
    szGreeting[num] = copy;
    ++num;
    record_log_line(copy);
    if (g_listener != nullptr) g_listener(copy);
}
}  // namespace

void output_string(plat::Window* hWnd, const char* text) {
    append_line(text);
    if (hWnd != nullptr) {
        plat::InvalidateRect(hWnd, nullptr, false);
        plat::UpdateWindow(hWnd);
    }
}

void passtring(const char* text) { output_string(hWndClient, text); }

void clear_log() {
    // The line copies stay in the heap; the next line appended starts the
    // log again and reuses their storage.
    num = 0;
    record_log_cleared();
}

void forget_log_storage() {
    szGreeting = nullptr;
    g_capacity = 0;
    num = 0;
}

void set_log_listener(void (*listener)(const char* line)) { g_listener = listener; }
