// SPDX-License-Identifier: GPL-3.0-or-later
// One short try of one CPU test, exactly as the harness makes it (through
// the test table, on a measurement thread below normal priority, after the
// per-run reset), with what the scheduler and the memory manager did to the
// measuring thread meanwhile. bench/stability.sh runs it in turn with the
// Google Benchmark of the same unit of work.
//
//   stability_probe list        the tests: index and caption
//   stability_probe FID         one try of test FID, one line of key=value
//   stability_probe FID watch   the same with a watcher thread that samples
//                               the processor and the huge pages every 20 ms
//                               (and costs the allocating tests a few per
//                               cent: its reads of /proc contend with their
//                               page faults and unmappings)
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "common/run_state.h"
#include "common/settings.h"
#include "core/harness.h"
#include "core/test_table.h"
#include "kernels/assign.h"
#include "kernels/bitops.h"
#include "kernels/flops/flops.h"
#include "kernels/fourier.h"
#include "kernels/nnet.h"
#include "kernels/numsort.h"
#include "kernels/strsort.h"
#include "plat/clock.h"
#include "plat/thread.h"
#include "plat/thread_stats.h"
#include "plat/uithread.h"

namespace {

int g_fid = 0;
TestFunc g_entry = nullptr;
std::atomic<int> g_tid{0};
std::atomic<bool> g_done{false};
plat::ThreadCounters g_before, g_after;

// Runs on the measuring thread in place of the test's entry.
uint32_t recording_entry() {
    const int tid = plat::CurrentThreadKernelId();
    plat::ReadThreadCounters(tid, &g_before);
    g_tid.store(tid);
    const uint32_t code = g_entry();
    plat::ReadThreadCounters(tid, &g_after);
    g_done.store(true);
    return code;
}

// The processors the measuring thread is seen on, and the most huge-page
// memory the process holds, sampled while the try runs.
std::set<int> g_cpus;
uint64_t g_hugeKb = 0;

// Reading the memory map takes the lock a page fault needs: that is done
// seldom, so the watcher itself does not hold up the measured work.
uint32_t watcher(void*) {
    for (int round = 0; !g_done.load(); ++round) {
        const int tid = g_tid.load();
        plat::ThreadCounters c;
        if (tid != 0 && plat::ReadThreadCounters(tid, &c) && c.lastCpu >= 0) g_cpus.insert(c.lastCpu);
        if (round % 25 == 0) {
            const uint64_t kb = plat::AnonHugePagesKb();
            if (kb > g_hugeKb) g_hugeKb = kb;
        }
        if (!plat::Sleep(20)) break;
    }
    return 0;
}

// The size the try's work was calibrated to (or is fixed at).
std::string calibrated_size(int fid) {
    char text[64];
    switch (fid) {
        case 0: std::snprintf(text, sizeof text, "arrays:%u", global_numsortstruct.numarrays); break;
        case 1: std::snprintf(text, sizeof text, "arrays:%u", global_strsortstruct.numarrays); break;
        case 2: std::snprintf(text, sizeof text, "runs:%u", global_bitopstruct.bitoparraysize); break;
        case 3: std::snprintf(text, sizeof text, "linpack_runs:%u", flop_runs); break;
        case 4: std::snprintf(text, sizeof text, "batches:%u", global_fourierstruct.arraysize); break;
        case 6: std::snprintf(text, sizeof text, "tables:%u", global_assignstruct.numarrays); break;
        case 9: std::snprintf(text, sizeof text, "trainings:%u", global_nnetstruct.loops); break;
        default: std::snprintf(text, sizeof text, "fixed"); break;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        for (int i = 0; i < kNumTests; ++i) std::printf("%d %s\n", i, cpu_tests[i].caption);
        return 0;
    }
    char* end = nullptr;
    const long fid = argc >= 2 ? std::strtol(argv[1], &end, 10) : -1;
    const bool watch = argc == 3 && std::strcmp(argv[2], "watch") == 0;
    if (argc < 2 || argc > 3 || (argc == 3 && !watch) || *end != '\0' || fid < 0 || fid >= kNumTests) {
        std::fprintf(stderr, "usage: %s list | %s TEST-INDEX [watch]\n", argv[0], argv[0]);
        return 2;
    }
    g_fid = static_cast<int>(fid);

    // A single-threaded short run, as the program's batch run sets it up.
    plat::MarkUiThread();
    valueyesno = 0;
    valuelongtest = 0;
    global_min_ticks = 60;
    global_min_seconds = 5;
    set_request_secs();
    reset_test_records();

    g_entry = cpu_tests[g_fid].entry;
    cpu_tests[g_fid].entry = recording_entry;
    plat::Thread* w = watch ? plat::CreateThread(watcher, nullptr, false) : nullptr;
    const uint32_t start = plat::ClockMs();
    double rate = 0.0;
    const bool ran = run_one_try(g_fid, &rate);
    const uint32_t wall = plat::ClockMs() - start;
    g_done.store(true);
    if (w != nullptr) {
        plat::TerminateThread(w, 0);
        plat::WaitForThread(w, plat::kInfinite);
        plat::CloseThread(w);
    }
    if (!ran) return 1;
    const uint64_t hugeNow = plat::AnonHugePagesKb();
    if (hugeNow > g_hugeKb) g_hugeKb = hugeNow;
    if (g_before.lastCpu >= 0) g_cpus.insert(g_before.lastCpu);
    if (g_after.lastCpu >= 0) g_cpus.insert(g_after.lastCpu);

    std::string cpus;
    for (int c : g_cpus) cpus += (cpus.empty() ? "" : ",") + std::to_string(c);
    std::printf("rate=%.6g size=%s cpus=%s migrations=%llu vcsw=%llu ivcsw=%llu minflt=%llu majflt=%llu "
                "thp_kb=%llu thp_mode=%s wall_s=%.2f\n",
                rate, calibrated_size(g_fid).c_str(), cpus.empty() ? "-" : cpus.c_str(),
                static_cast<unsigned long long>(g_after.migrations - g_before.migrations),
                static_cast<unsigned long long>(g_after.voluntarySwitches - g_before.voluntarySwitches),
                static_cast<unsigned long long>(g_after.involuntarySwitches - g_before.involuntarySwitches),
                static_cast<unsigned long long>(g_after.minorFaults - g_before.minorFaults),
                static_cast<unsigned long long>(g_after.majorFaults - g_before.majorFaults),
                static_cast<unsigned long long>(g_hugeKb), plat::TransparentHugePagesMode().c_str(), wall * 0.001);
    return 0;
}
