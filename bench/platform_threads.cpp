// SPDX-License-Identifier: GPL-3.0-or-later
// Thread start-up cost as the CPU tests pay it: create suspended, set below
// normal, resume, wait, terminate and close, for one thread and for a batch.
#include <benchmark/benchmark.h>

#include <atomic>

#include "plat/thread.h"

namespace {

std::atomic<uint64_t> g_work{0};

// The worker's only job: show that it ran.
uint32_t Tick(void*) {
    g_work.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void RunBatch(benchmark::State& state, int n) {
    plat::Thread* threads[16];
    uint64_t before = g_work.load();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            threads[i] = plat::CreateThread(Tick, nullptr, true);
            if (!threads[i]) {
                state.SkipWithError("thread creation failed");
                return;
            }
            plat::SetThreadPriority(threads[i], plat::Priority::BelowNormal);
        }
        for (int i = 0; i < n; ++i) plat::ResumeThread(threads[i]);
        plat::WaitForAllThreads(threads, static_cast<size_t>(n), plat::kInfinite);
        for (int i = 0; i < n; ++i) {
            plat::TerminateThread(threads[i], 0);
            plat::CloseThread(threads[i]);
        }
    }
    // Every thread entered its procedure: the work did not vanish.
    if (g_work.load() - before != static_cast<uint64_t>(state.iterations()) * static_cast<uint64_t>(n))
        state.SkipWithError("a worker did not run");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ThreadCreateResumeJoin(benchmark::State& state) { RunBatch(state, 1); }
void BM_ThreadBatchOf16(benchmark::State& state) { RunBatch(state, 16); }

}  // namespace

BENCHMARK(BM_ThreadCreateResumeJoin)->UseRealTime();
BENCHMARK(BM_ThreadBatchOf16)->UseRealTime();

BENCHMARK_MAIN();
