// SPDX-License-Identifier: GPL-3.0-or-later
// Failures on demand: page allocations, thread creations and settings
// writes that fail when a test asks them to.
#include <mutex>

#include "plat/testing.h"
#include "test_seams.h"

namespace plat {
namespace {

std::mutex g_settingsMutex;
std::string g_failingValue;  // the settings value whose writes fail

bool SettingsWriteFails(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return name == g_failingValue;
}

}  // namespace

void FailNextPageAllocations(int count) { seams::pageAllocationsToFail.store(count < 0 ? 0 : count); }

void FailNextThreadCreations(int count) { seams::threadCreationsToFail.store(count < 0 ? 0 : count); }

void FailSettingsWrites(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(g_settingsMutex);
        g_failingValue = name;
    }
    seams::settingsWriteFails.store(name.empty() ? nullptr : SettingsWriteFails, std::memory_order_release);
}

}  // namespace plat
