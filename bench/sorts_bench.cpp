// SPDX-License-Identifier: GPL-3.0-or-later
// One unit of each sorting test, single-threaded: one array of 8111 integers
// sorted by NumHeapSort, one string array sorted by StrHeapSort, each after a
// reload that is not timed. Items per second are sorts per second, the unit
// of the harness's rate; the *_try benchmarks run the real entries once for
// comparison, and the last one times the numeric sort's largest calibration
// count in multi-threaded mode.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "common/memory.h"
#include "common/settings.h"
#include "common/sink.h"
#include "core/harness.h"
#include "kernels/numsort.h"
#include "kernels/strsort.h"

namespace {

constexpr uint32_t kSize = 8111;

void* take(size_t bytes) {
    int err = 0;
    void* p = AllocateMemory(bytes, &err);
    if (err != 0) std::abort();
    return p;
}

void give_back(void* p) {
    int err = 0;
    FreeMemory(p, &err);
}

void BM_NumHeapSort(benchmark::State& state) {
    auto* a = static_cast<int32_t*>(take(sizeof(int32_t) * kSize));
    for (auto _ : state) {
        state.PauseTiming();
        LoadNumArrayWithRand(a, kSize, 1);
        state.ResumeTiming();
        NumHeapSort(a, 0, kSize - 1);
        keep_buffer(a);
    }
    if (a[0] != -999413 || a[kSize - 1] != 999511) state.SkipWithError("array not sorted");
    state.SetItemsProcessed(state.iterations());
    give_back(a);
}
BENCHMARK(BM_NumHeapSort);

void BM_StrHeapSort(benchmark::State& state) {
    auto* s = static_cast<unsigned char*>(take(kSize + kStrArraySlack));
    uint32_t n = 0;
    unsigned first_length = 0;
    for (auto _ : state) {
        state.PauseTiming();
        uint32_t* optr = LoadStringArray(s, 1, &n, kSize);
        state.ResumeTiming();
        StrHeapSort(optr, s, n, 0, n - 1);
        keep_buffer(s);
        state.PauseTiming();
        first_length = s[0];
        give_back(optr);
        state.ResumeTiming();
    }
    if (first_length != 1) state.SkipWithError("strings not sorted");
    state.SetItemsProcessed(state.iterations());
    give_back(s);
}
BENCHMARK(BM_StrHeapSort);

// The same sorts in a block of N arrays, loaded as a timed iteration loads
// them (not timed) and sorted one after another (timed): the arrays then
// come from the caches shared with other programs and from memory, not
// from the processor's own cache as the one-array units do. Items per
// second are sorts per second.
void BM_NumSortBlock(benchmark::State& state) {
    const auto arrays = static_cast<uint16_t>(state.range(0));
    auto* block = static_cast<int32_t*>(take(sizeof(int32_t) * kSize * arrays));
    for (auto _ : state) {
        state.PauseTiming();
        LoadNumArrayWithRand(block, kSize, arrays);
        state.ResumeTiming();
        for (uint32_t i = 0; i < arrays; ++i) NumHeapSort(block + static_cast<size_t>(i) * kSize, 0, kSize - 1);
        keep_buffer(block);
    }
    if (block[0] != -999413) state.SkipWithError("array not sorted");
    state.SetItemsProcessed(state.iterations() * arrays);
    give_back(block);
}
BENCHMARK(BM_NumSortBlock)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_StrSortBlock(benchmark::State& state) {
    const auto arrays = static_cast<uint16_t>(state.range(0));
    const size_t stride = kSize + kStrArraySlack;
    auto* block = static_cast<unsigned char*>(take(stride * arrays));
    uint32_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        uint32_t* optr = LoadStringArray(block, arrays, &n, kSize);
        state.ResumeTiming();
        for (uint32_t i = 0; i < arrays; ++i)
            StrHeapSort(optr + static_cast<size_t>(i) * n, block + i * stride, n, 0, n - 1);
        keep_buffer(block);
        state.PauseTiming();
        give_back(optr);
        state.ResumeTiming();
    }
    if (block[0] != 1) state.SkipWithError("strings not sorted");
    state.SetItemsProcessed(state.iterations() * arrays);
    give_back(block);
}
BENCHMARK(BM_StrSortBlock)->Arg(90)->Unit(benchmark::kMillisecond);

// One try of the real entry, single-threaded, over 5 s of measured time from
// a fresh calibration; the harness's rate is reported as a counter.
void run_try(benchmark::State& state, SortStruct* record, uint32_t (*entry)()) {
    valueyesno = 0;
    for (auto _ : state) {
        *record = SortStruct{0.0, 5, kSize, 0, 0};
        entry();
    }
    state.counters["sorts_per_sec"] = record->sortspersec;
    state.counters["numarrays"] = record->numarrays;
}

void BM_DoNumSort_try(benchmark::State& state) { run_try(state, &global_numsortstruct, DoNumSort); }
BENCHMARK(BM_DoNumSort_try)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DoStringSort_try(benchmark::State& state) { run_try(state, &global_strsortstruct, DoStringSort); }
BENCHMARK(BM_DoStringSort_try)->Iterations(1)->Unit(benchmark::kMillisecond);

// The numeric sort's largest calibration count, one worker per array: the
// ticks one timed iteration takes, against the 60-tick calibration bound.
void BM_NumSortIteration_1001_threads(benchmark::State& state) {
    valueyesno = 1;
    auto* block = static_cast<int32_t*>(take(sizeof(int32_t) * kSize * kNumSortMaxArrays));
    double ticks = 0.0;
    double most = 0.0;
    for (auto _ : state) {
        uint32_t t = DoNumSortIteration(block, kSize, kNumSortMaxArrays);
        ticks += t;
        if (t > most) most = t;
    }
    valueyesno = 0;
    state.counters["ticks"] = ticks / static_cast<double>(state.iterations());
    state.counters["max_ticks"] = most;
    state.counters["min_ticks_bound"] = global_min_ticks;
    give_back(block);
}
BENCHMARK(BM_NumSortIteration_1001_threads)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
