// SPDX-License-Identifier: GPL-3.0-or-later
// One trustworthy rate per CPU test: tries on a fresh measurement thread,
// repeated in the long test until the 95 % interval is within 5 % of the mean.
#include "core/harness.h"

#include <cstdint>
#include <cstdio>

#include "common/failures.h"
#include "common/memory.h"
#include "common/progress_listener.h"
#include "common/run_stop.h"
#include "common/settings.h"
#include "core/calibrated_sizes.h"
#include "plat/msgbox.h"
#include "plat/thread.h"


namespace {

// Measures one CPU test at a time and turns its tries into a mean. bench_with_confidence makes
// each try through run_one_try, which runs measurement_thread on a new thread; the test's entry
// leaves its rate in a global record, and getscore reads it once that thread has ended. The short
// test makes one try, the long test five and then up to five more. A stop request is looked for
// between tries.
uint32_t measurement_thread(void* arg) {
    int fid = static_cast<int>(reinterpret_cast<intptr_t>(arg));
    return cpu_tests[fid].entry();
}

}  // namespace

bool run_one_try(int fid, double* rate) {
    plat::Thread* t = plat::CreateThread(measurement_thread, reinterpret_cast<void*>(static_cast<intptr_t>(fid)), false);
    if (t == nullptr) {
        thread_exception(plat::Icon::Exclamation);
        return false;
    }
    plat::SetThreadPriority(t, plat::Priority::BelowNormal);
    plat::WaitForThread(t, plat::kInfinite);
    plat::TerminateThread(t, 0);
    plat::CloseThread(t);
    *rate = getscore(fid);
    record_calibrated_sizes(fid);  // after the try, like its rate
    return true;
}

namespace {

void open_progress_window(const char* caption) {
    if (hWndBar == nullptr) create_progress_window(caption);
}

void update_progress_window(float percent, int fid) {
    if (hWndBar == nullptr) return;
    char caption[128];
    // The added 0.1 keeps a product just under a whole number, say 69.999999, from being cut to
    // 69.
    std::snprintf(caption, sizeof caption, "%s - %d%% finished", caption_after(fid),
                  static_cast<int>(percent * 100 + 0.1));
    plat::SetWindowText(hWndBar, caption);
    plat::InvalidateRect(hWndBar, nullptr, true);
    plat::UpdateWindow(hWndBar);
    plat::ShowWindow(hWndBar, plat::Show::Normal);
}

}  // namespace

int bench_with_confidence(float percent, int fid, double* mean, double* stdev, uint32_t* numtries) {
    double myscores[5] = {0, 0, 0, 0, 0};
    double c_half_interval = 0.0;
    char caption[128];
    std::snprintf(caption, sizeof caption, "%s - 0%% finished", cpu_tests[fid].caption);
    globalpercent = percent;
    open_progress_window(caption);
    report_progress(cpu_tests[fid].caption, fid + 1, kNumTests);

    int iscore = valuelongtest == 1 ? 5 : 1;
    for (int i = 0; i < iscore; ++i) {
        // A stop returns 0, as success does, so cpu_section asks stopped() before it records the
        // result.
        if (run_stop_requested != 0) return 0;
        if (!run_one_try(fid, &myscores[i])) return 0;
    }

    if (iscore == 1) {
        calc_confidence(myscores, &c_half_interval, mean, stdev, 1);
        release_heap_memory();
        update_progress_window(percent, fid);
        return 0;
    }

    *numtries = 5;
    for (;;) {
        calc_confidence(myscores, &c_half_interval, mean, stdev, 5);
        // With a mean of 200, a half interval of 12 gives 0.06 and asks for more tries; 9 gives
        // 0.045 and ends the test.
        if (c_half_interval / *mean <= 0.05) break;
        for (;;) {
            // Checked before the try, so a tenth try can run but not an eleventh; -1 tells the
            // caller that the interval stayed too wide.
            if (*numtries == 10) {
                release_heap_memory();
                return -1;
            }
            double rate = 0.0;
            if (run_stop_requested != 0) return 0;
            if (!run_one_try(fid, &rate)) return 0;
            *numtries += 1;
            if (seek_confidence(myscores, rate, &c_half_interval, mean, stdev, 5) != 0) break;
        }
    }
    release_heap_memory();
    update_progress_window(percent, fid);
    return 0;
}
