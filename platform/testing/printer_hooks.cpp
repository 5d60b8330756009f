// SPDX-License-Identifier: GPL-3.0-or-later
// The printer font's leading made to order, and a record of the page calls.
#include <mutex>
#include <string>
#include <vector>

#include "plat/testing.h"
#include "test_seams.h"

namespace plat {
namespace {

std::mutex g_mutex;
std::vector<std::string> g_calls;

void record(const char* call) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.emplace_back(call);
}

}  // namespace

void SetPrinterFontLeading(int leading) { seams::printerFontLeading.store(leading < 0 ? -1 : leading); }

void RecordPrinterPageCalls(bool on) { seams::printerCallRecorder.store(on ? record : nullptr); }

std::vector<std::string> TakePrinterPageCalls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<std::string> out;
    out.swap(g_calls);
    return out;
}

}  // namespace plat
