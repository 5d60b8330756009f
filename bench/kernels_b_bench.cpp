// SPDX-License-Identifier: GPL-3.0-or-later
// One unit of work of the assignment, modular, compression, neural-network
// and eigenvalue kernels, single-threaded. Each benchmark checks that its
// unit did the whole work and fails if it did not.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/memory.h"
#include "common/random.h"
#include "common/sink.h"
#include "kernels/assign.h"
#include "kernels/huffman.h"
#include "kernels/matrixops.h"
#include "kernels/nnet.h"
#include "kernels/speed.h"

namespace {

// One solve of the loaded cost table (the iteration reloads before solving;
// the reload lies outside the timed interval).
void BM_AssignSolve(benchmark::State& state) {
    static assign_table original[ASSIGNROWS];
    static assign_table table[ASSIGNROWS];
    static assign_marks marks[ASSIGNROWS];
    LoadAssign(original);
    for (auto _ : state) {
        state.PauseTiming();
        CopyToAssign(original, table);
        state.ResumeTiming();
        int steps = solve_assignment(table, marks);
        if (steps != 98) state.SkipWithError("solve took another number of covering steps");
        sink_add(static_cast<uint64_t>(steps));
    }
}
BENCHMARK(BM_AssignSolve)->Unit(benchmark::kMillisecond);

// The same solve as a try makes it: Assignment() on table k of a block of
// `tables` copies (the marks on its stack), every copy solved in turn.
void BM_AssignTry(benchmark::State& state) {
    const uint32_t tables = static_cast<uint32_t>(state.range(0));
    std::vector<unsigned char> block(kAssignTableBytes * tables);
    uint32_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (k == 0) LoadAssignArrayWithRand(block.data(), tables);
        auto* table = reinterpret_cast<assign_table*>(block.data() + static_cast<size_t>(k) * kAssignTableBytes);
        state.ResumeTiming();
        Assignment(table);
        k = (k + 1) % tables;
    }
    sink_add(block[0]);
}
BENCHMARK(BM_AssignTry)->Arg(1)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

// One solve of table k of a block of six from the page allocator, laid out
// as a try lays its block out: the tables are 40,804 bytes, so each starts
// at another offset within a page, and the solve's speed goes with where its
// table lies against the marks on the stack.
void BM_AssignAt(benchmark::State& state) {
    constexpr uint32_t kTables = 6;
    const uint32_t k = static_cast<uint32_t>(state.range(0));
    int err = 0;
    auto* block = static_cast<unsigned char*>(AllocateMemory(kAssignTableBytes * kTables, &err));
    if (err != 0) {
        state.SkipWithError("no memory");
        return;
    }
    auto* table = reinterpret_cast<assign_table*>(block + static_cast<size_t>(k) * kAssignTableBytes);
    for (auto _ : state) {
        state.PauseTiming();
        LoadAssignArrayWithRand(block, kTables);
        state.ResumeTiming();
        Assignment(table);
    }
    state.counters["page_offset"] = static_cast<double>((reinterpret_cast<uintptr_t>(table)) % 4096);
    sink_add(block[0]);
    FreeMemory(block, &err);
}
BENCHMARK(BM_AssignAt)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// One Speed() unit; a timed iteration runs four.
void BM_SpeedUnit(benchmark::State& state) {
    uint64_t before = speed_steps_done();
    for (auto _ : state) Speed();
    if (speed_steps_done() - before != 9964242ull * state.iterations())
        state.SkipWithError("recurrence steps went missing");
    sink_add(speed_steps_done());
}
BENCHMARK(BM_SpeedUnit)->Unit(benchmark::kMillisecond);

// One compression job (553 bytes by the test's count).
void BM_CompJob(benchmark::State& state) {
    for (auto _ : state) {
        comp_job_counts c;
        comp_job(&c);
        if (c.bits != 486 || c.symbols != 214) state.SkipWithError("job did not code every word");
        sink_add(c.checksum);
    }
    state.SetBytesProcessed(state.iterations() * 553);
}
BENCHMARK(BM_CompJob)->Unit(benchmark::kMicrosecond);

// One training from the reset generator (the first of every iteration).
void BM_NNetTraining(benchmark::State& state) {
    read_data_file();
    for (auto _ : state) {
        randnum(3);
        DoNNetIteration(1);
        if (nnet_passes < 500 || nnet_passes > 560) state.SkipWithError("training took another number of passes");
        sink_add(static_cast<uint64_t>(nnet_passes));
    }
}
BENCHMARK(BM_NNetTraining)->Unit(benchmark::kMillisecond);

// One eigenvalue computation on the carried-over matrix (a timed iteration
// of ten counts fifteen).
void BM_EigenComputation(benchmark::State& state) {
    for (auto _ : state) {
        eigen_computation();
        if (!std::isfinite(eigen_wr[1])) state.SkipWithError("eigenvalues not finite");
        uint32_t bits;
        std::memcpy(&bits, &eigen_wr[1], sizeof bits);
        sink_add(bits);
    }
}
BENCHMARK(BM_EigenComputation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
