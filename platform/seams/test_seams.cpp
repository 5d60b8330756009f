// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_seams.h"

namespace plat::seams {

// Holds the hooks and failure counters, all switched off at start; the leading starts at -1
// because 0 already counts as a value to report.
std::atomic<uint32_t (*)()> clockSource{nullptr};
std::atomic<void (*)(LocalTime*)> localTimeSource{nullptr};
std::atomic<void (*)(PixelFormatDescriptor*)> pixelFormatSource{nullptr};
std::atomic<bool (*)(const std::string&)> settingsWriteFails{nullptr};
std::atomic<int> printerFontLeading{-1};
std::atomic<void (*)(const char*)> printerCallRecorder{nullptr};
std::atomic<int> pageAllocationsToFail{0};
std::atomic<int> threadCreationsToFail{0};

bool TakeFailure(std::atomic<int>& count) {
    int pending = count.load();
    // A failed exchange reloads `pending`, so two threads cannot both take the last failure.
    while (pending > 0 && !count.compare_exchange_weak(pending, pending - 1)) {
    }
    return pending > 0;
}

}  // namespace plat::seams
