// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/step_clock.h"

#include <atomic>
#include <thread>

#include "plat/clock.h"
#include "plat/testing.h"

namespace qbxtest {
namespace {

// Drives the layer's clock from a per-thread count of reads times the step. The constructor sets
// the shared state before it installs step_source, and raising the generation makes each thread
// drop its old count at its next read.
std::atomic<uint32_t> g_step{0};
std::atomic<uint32_t> g_generation{0};
std::atomic<void (*)(uint32_t)> g_on_read{nullptr};
std::thread::id g_installer;

struct thread_time {
    uint32_t generation = 0;
    uint32_t reads = 0;
};
thread_local thread_time t_time;

uint32_t step_source() {
    uint32_t gen = g_generation.load();
    if (t_time.generation != gen) t_time = thread_time{gen, 0};
    // Counted before use: with a step of 10 the first read returns 10 and the third 30.
    uint32_t reads = ++t_time.reads;
    if (std::this_thread::get_id() == g_installer) {
        if (void (*hook)(uint32_t) = g_on_read.load()) hook(reads);
    }
    return reads * g_step.load();
}

}  // namespace

StepClock::StepClock(uint32_t step, void (*on_read)(uint32_t)) {
    g_step = step;
    g_on_read = on_read;
    g_installer = std::this_thread::get_id();
    ++g_generation;
    plat::SetClockSource(step_source);
}

StepClock::~StepClock() {
    plat::SetClockSource(nullptr);
    g_on_read = nullptr;
}

}  // namespace qbxtest
