// SPDX-License-Identifier: GPL-3.0-or-later
// A value a layer hook reports: the testing library keeps a copy under its
// own lock and points the hook at a function that hands the copy out.
#pragma once
#include <atomic>
#include <mutex>

template <class T, std::atomic<void (*)(T*)>* Hook>
struct ReportedValue {
    // Reports `*v` from now on; nullptr turns the hook off.
    static void Set(const T* v) {
        if (v == nullptr) {
            Hook->store(nullptr, std::memory_order_release);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            value = *v;
        }
        Hook->store(Report, std::memory_order_release);
    }

private:
    static void Report(T* out) {
        std::lock_guard<std::mutex> lock(mutex);
        *out = value;
    }
    static inline std::mutex mutex;
    static inline T value{};
};
