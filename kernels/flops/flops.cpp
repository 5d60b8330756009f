// SPDX-License-Identifier: GPL-3.0-or-later
// The Linpack test: LINPACK runs two per cycle, on the measurement thread or
// on two workers, until a fixed span has been measured; the rate is the sum
// of the runs' KFLOPS ratings per measured second.
#include <atomic>
#include <climits>
#include <cmath>

#include "common/failures.h"
#include "common/memory.h"
#include "common/settings.h"
#include "common/sink.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/flops/flops.h"
#include "kernels/tick_total.h"
#include "kernels/unit_iteration.h"

FlopStruct global_flopstruct;
flopcount kflopcount;
uint32_t clicks = 0;
uint32_t flop_runs = 0;
uint32_t flop_span_ticks = 8000;

double dtime() { return clock_ticks() * 0.001; }

int flops_rating(double st33, double st37) {
    // Negative (or not-a-number) figures count as 0.
    if (!(st33 >= 0.0)) st33 = 0.0;
    if (!(st37 >= 0.0)) st37 = 0.0;
    float kf = static_cast<float>(st33);
    if (static_cast<float>(st37) < kf) kf = static_cast<float>(st37);
    if (std::isinf(kf)) return 0;
    double rounded = kf + 0.5;
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(rounded);
}

namespace {

constexpr int kN = 100, kLda = 201, kLdaa = 200, kNtimes = 100;

// The data of one run; every run has its own.
struct linpack_run {
    float a[kLda * 200];
    float aa[kLdaa * 200];
    float b[200];
    float x[200];
    int ipvt[200];
    double st[6][8];
    float norma;
    int info;
};

const float cray = 0.056f;
const float ops = (2.0f * kN * kN * kN) * (1.0f / 3.0f) + 2.0f * kN * kN;

void fill_column(linpack_run* r, int col, float total) {
    r->st[2][col] = total;
    r->st[3][col] = ops / (1000.0 * total);
    r->st[4][col] = 2000.0 / r->st[3][col];
    r->st[5][col] = static_cast<double>(total) / cray;
}

// Generation, timed factorisation and timed solve into column `col`.
void single_run(linpack_run* r, float* m, int ld, int col) {
    matgen(m, ld, kN, r->b, &r->norma);
    double t1 = dtime();
    dgefa(m, ld, kN, r->ipvt, &r->info);
    r->st[0][col] = dtime() - t1;
    t1 = dtime();
    dgesl(m, ld, kN, r->ipvt, r->b, 0);
    r->st[1][col] = dtime() - t1;
    keep_buffer(r->b);
    fill_column(r, col, static_cast<float>(r->st[0][col] + r->st[1][col]));
}

// ntimes factorisations (generation time taken out) and ntimes solves.
void repeated_run(linpack_run* r, float* m, int ld, int col) {
    double tm2 = 0.0;
    double t1 = dtime();
    for (int i = 0; i < kNtimes; ++i) {
        double tm = dtime();
        matgen(m, ld, kN, r->b, &r->norma);
        tm2 += dtime() - tm;
        dgefa(m, ld, kN, r->ipvt, &r->info);
        keep_buffer(m);
    }
    r->st[0][col] = (dtime() - t1 - tm2) / kNtimes;
    t1 = dtime();
    for (int i = 0; i < kNtimes; ++i) {
        dgesl(m, ld, kN, r->ipvt, r->b, 0);
        keep_buffer(r->b);
    }
    r->st[1][col] = (dtime() - t1) / kNtimes;
    fill_column(r, col, static_cast<float>(r->st[0][col] + r->st[1][col]));
}

// b = A * x - b for the solution x; the normalised residual, which nothing reads.
void residual(linpack_run* r) {
    for (int i = 0; i < kN; ++i) r->x[i] = r->b[i];
    matgen(r->a, kLda, kN, r->b, &r->norma);
    for (int i = 0; i < kN; ++i) r->b[i] = -r->b[i];
    dmxpy(kN, r->b, kN, kLda, r->x, r->a);
    float resid = 0.0f, normx = 0.0f;
    for (int i = 0; i < kN; ++i) {
        resid = resid > std::fabs(r->b[i]) ? resid : std::fabs(r->b[i]);
        normx = normx > std::fabs(r->x[i]) ? normx : std::fabs(r->x[i]);
    }
    float eps = epslon(1.0f);
    double residn = resid / (double{kN} * r->norma * normx * eps);
    keep_result(residn);
}

// Adds without wrapping and without reaching the failure value.
void add_rating(uint32_t rating) {
    std::atomic_ref<uint32_t> sum(kflopcount.flops);
    uint32_t old = sum.load();
    uint32_t next;
    do {
        uint64_t s = uint64_t{old} + rating;
        next = s >= 0xFFFFFFFEu ? 0xFFFFFFFEu : static_cast<uint32_t>(s);
    } while (!sum.compare_exchange_weak(old, next));
    std::atomic_ref<unsigned int>(kflopcount.tempflop).store(rating);
    std::atomic_ref<uint32_t>(flop_runs).fetch_add(1);
}

uint32_t flops_worker(void*) { return DoBeginFlops(); }

}  // namespace

uint32_t DoBeginFlops() {
    // The run's data from the page allocator, like every kernel buffer.
    int err = 0;
    auto* r = static_cast<linpack_run*>(AllocateMemory(sizeof(linpack_run), &err));
    if (err != 0) memory_exception_exit("Allocation Error!");
    single_run(r, r->a, kLda, 0);
    residual(r);
    single_run(r, r->a, kLda, 1);
    single_run(r, r->a, kLda, 2);
    repeated_run(r, r->a, kLda, 3);
    single_run(r, r->aa, kLdaa, 4);
    single_run(r, r->aa, kLdaa, 5);
    single_run(r, r->aa, kLdaa, 6);
    repeated_run(r, r->aa, kLdaa, 7);
    keep_buffer(r->st);
    uint32_t kflops = static_cast<uint32_t>(flops_rating(r->st[3][3], r->st[3][7]));
    FreeMemory(r, &err);
    add_rating(kflops);
    return kflops;
}

uint32_t DoFlopIteration() {
    thread_tables t = take_thread_tables(2, "Allocation Error!");
    release_heap_memory();
    clicks = 0;
    kflopcount.flops = 0;
    flop_runs = 0;
    // At least one cycle: every try makes an even number of runs, two or more.
    do {
        uint32_t elapsed = 0;
        // Two units, each a full run of the floating-point work.
        if (!time_units(t, flops_worker, plat::kInfinite, true, DoBeginFlops, &elapsed)) {
            free_thread_tables(t);
            return kFailedIteration;
        }
        clicks = add_ticks(clicks, elapsed);
    } while (clicks < flop_span_ticks);
    free_thread_tables(t);
    return kflopcount.flops;
}

uint32_t DoFlops() {
    uint32_t count = DoFlopIteration();
    // A try whose workers could not start has no rating.
    global_flopstruct.flops = count == kFailedIteration ? 0.0 : count / TicksToFracSecs(clicks);
    return 0;
}
