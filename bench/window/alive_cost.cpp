// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping the window alive costs the measured work: the CPU tests'
// rates while the user-interface thread waits for them, with the frame
// still and with the frame moved every 100 ms (as a person dragging it),
// interleaved try by try. Run on a display with a window manager:
//   xvfb-run -a -s "-screen 0 1280x1024x24" tests/ui/with_window_manager.sh ./alive_cost [rounds] [seconds]
// Prints per test the median rate of each side, and the median and range of
// moved/still over the pairs of neighbouring tries.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/run_state.h"
#include "common/settings.h"
#include "core/harness.h"
#include "core/test_table.h"
#include "plat/app.h"
#include "plat/clock.h"
#include "plat/testing.h"
#include "plat/thread_stats.h"
#include "plat/thread.h"
#include "plat/uithread.h"
#include "plat/window.h"
#include "ui/frame.h"

namespace {

std::atomic<bool> moving{false}, quit{false};
std::atomic<int> moves{0};

uint32_t mover(void*) {
    int step = 0;
    while (!quit.load()) {
        if (moving.load()) {
            const int x = (step % 2) ? 60 : 180, y = (step % 2) ? 40 : 120;
            plat::testhooks::MoveTopLevelOnScreen(hGlobalWnd, x, y);
            ++step;
            moves.fetch_add(1);
        }
        plat::Sleep(100);
    }
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 1;
    plat::AppOptions options;
    if (!plat::InitApp(argc, argv, options) || plat::AppIsHeadless()) {
        std::fprintf(stderr, "alive_cost: needs an X display\n");
        return 2;
    }
    if (Init(false) != 1) return 2;
    plat::MoveWindow(hGlobalWnd, 0, 0, 1000, 800, true);
    plat::WaitUntil([] { plat::ProcessPendingEvents(); return false; }, 500, 10);
    valueyesno = 0;
    valuelongtest = 0;
    global_min_ticks = 60;
    global_min_seconds = static_cast<uint32_t>(seconds);
    set_request_secs();
    reset_test_records();
    plat::Thread* t = plat::CreateThread(mover, nullptr, false);
    std::vector<double> still[kNumTests], moved[kNumTests];
    // What the user-interface thread itself ran (serving, waiting) per side.
    const int ui = plat::CurrentThreadKernelId();
    double uiNanos[2] = {0, 0}, wallMs[2] = {0, 0};
    for (int r = 0; r < rounds; ++r) {
        for (int fid = 0; fid < kNumTests; ++fid) {
            // Alternate which side goes first, so a drift of the machine
            // falls on both alike.
            for (int k = 0; k < 2; ++k) {
                const bool move = (k == 0) == (r % 2 == 0);
                moving.store(move);
                double rate = 0.0;
                plat::ThreadCounters before, after;
                plat::ReadThreadCounters(ui, &before);
                const uint32_t t0 = plat::ClockMs();
                run_one_try(fid, &rate);
                wallMs[move] += plat::ClockMs() - t0;
                plat::ReadThreadCounters(ui, &after);
                uiNanos[move] += static_cast<double>(after.cpuNanos - before.cpuNanos);
                (move ? moved : still)[fid].push_back(rate);
            }
        }
        moving.store(false);
        std::fprintf(stderr, "round %d of %d done, %d moves\n", r + 1, rounds, moves.load());
    }
    quit.store(true);
    plat::WaitForThread(t, 5000);
    plat::CloseThread(t);
    std::printf("| test | still (median) | moved every 100 ms (median) | moved/still: median of pairs | range |\n"
                "| --- | ---: | ---: | ---: | ---: |\n");
    std::vector<double> all;
    for (int fid = 0; fid < kNumTests; ++fid) {
        std::vector<double> ratios;
        // The first pair sizes the test's work: left out.
        for (size_t i = 1; i < still[fid].size(); ++i)
            if (still[fid][i] > 0) ratios.push_back(moved[fid][i] / still[fid][i]);
        all.insert(all.end(), ratios.begin(), ratios.end());
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("| %s | %.4g | %.4g | %.3f | %.3f–%.3f |\n", cpu_tests[fid].caption, median(still[fid]),
                    median(moved[fid]), median(ratios), ratios.empty() ? 0.0 : *lo, ratios.empty() ? 0.0 : *hi);
    }
    std::printf("all pairs: median moved/still %.3f over %zu pairs\n", median(all), all.size());
    std::printf("frame moves: %d\n", moves.load());
    for (int side = 0; side < 2; ++side)
        std::printf("user-interface thread, %s: %.2f ms of processor time per second of tries\n",
                    side ? "moved every 100 ms" : "still", wallMs[side] > 0 ? uiNanos[side] / 1e6 / (wallMs[side] / 1000) : 0.0);
    return 0;
}
