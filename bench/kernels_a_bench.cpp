// SPDX-License-Identifier: GPL-3.0-or-later
// One unit of work of the bitfield, Linpack, Fourier integration and Fourier
// transform kernels, single-threaded (wall-clock time, as the tests measure);
// and the real test entries with their own timing in both modes (BM_Entry*,
// about 50 s; leave them out with --benchmark_filter=-BM_Entry), whose
// single-threaded rates these units should match.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/random.h"
#include "common/settings.h"
#include "common/sink.h"
#include "kernels/bitops.h"
#include "kernels/fft.h"
#include "kernels/flops/flops.h"
#include "kernels/fourier.h"

namespace {

// Unit: one bit operated on, by the test's own single-threaded timed work:
// batches of 30 runs drawn as the test draws them (outside the timing), in
// its set / clear / flip turn, on a bitmap that keeps its content.
void BM_BitRuns(benchmark::State& state) {
    constexpr uint32_t kOps = 30;
    std::vector<uint32_t> bitmap(32768, 0);
    std::vector<uint32_t> ops(2 * kOps);
    randnum(1);
    uint64_t bits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t i = 0; i < kOps; ++i) {
            ops[2 * i] = abs_randwc(static_cast<int32_t>(kBitopSpan));
            ops[2 * i + 1] = abs_randwc(static_cast<int32_t>(kBitopSpan - ops[2 * i]));
            bits += ops[2 * i + 1];
        }
        state.ResumeTiming();
        run_bitops(bitmap.data(), ops.data(), kOps);
        keep_buffer(bitmap.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(bits));
}
BENCHMARK(BM_BitRuns)->UseRealTime();

// Unit: one Linpack run. The test's rate is the sum of the ratings per
// second, reported here as "kflops_per_s".
void BM_LinpackRun(benchmark::State& state) {
    double ratings = 0;
    for (auto _ : state) ratings += DoBeginFlops();
    state.counters["kflops_per_s"] = benchmark::Counter(ratings, benchmark::Counter::kIsRate);
    state.counters["rating"] = ratings / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LinpackRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unit: one batch of 125 integrals.
void BM_FourierBatch(benchmark::State& state) {
    for (auto _ : state) DoFourierIntegral();
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(fourier_checksum);
}
BENCHMARK(BM_FourierBatch)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Unit: one transform cycle (three stages).
void BM_TransformCycle(benchmark::State& state) {
    for (auto _ : state) DoFourierTransform1();
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(fft_checksum);
}
BENCHMARK(BM_TransformCycle)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The real entries with request_secs 5; argument 0 single-, 1 multi-threaded.
// Their "rate" is what the result line would show.
template <class Record>
void run_entry(benchmark::State& state, Record* record, uint32_t (*entry)(), double Record::*rate) {
    int saved = valueyesno;
    valueyesno = static_cast<int>(state.range(0));
    for (auto _ : state) {
        record->request_secs = 5;
        entry();
    }
    state.counters["rate"] = record->*rate;
    valueyesno = saved;
}

void BM_EntryBitops(benchmark::State& state) {
    global_bitopstruct.adjust = 0;
    global_bitopstruct.bitfieldarraysize = 32768;
    run_entry(state, &global_bitopstruct, DoBitops, &BitOpStruct::bitopspersec);
    state.counters["ops_per_iteration"] = global_bitopstruct.bitoparraysize;
}
void BM_EntryFlops(benchmark::State& state) {
    run_entry(state, &global_flopstruct, DoFlops, &FlopStruct::flops);
}
void BM_EntryFourier(benchmark::State& state) {
    global_fourierstruct.arraysize = 10;
    run_entry(state, &global_fourierstruct, DoFourier, &FourierStruct::fflops);
}
void BM_EntryTransform(benchmark::State& state) {
    run_entry(state, &global_fftstruct, DoFourierTransform, &FFTstruct::fflops);
}
BENCHMARK(BM_EntryBitops)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_EntryFlops)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_EntryFourier)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_EntryTransform)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
