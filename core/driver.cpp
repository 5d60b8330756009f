// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/driver.h"

#include <cstdio>

#include "common/drift_probe.h"
#include "common/frame_state.h"
#include "common/memory.h"
#include "common/progress_listener.h"
#include "common/result_record.h"
#include "common/results_log.h"
#include "common/run_state.h"
#include "common/run_stop.h"
#include "common/settings.h"
#include "core/harness.h"
#include "core/reference.h"
#include "disk/disktest.h"
#include "plat/msgbox.h"
#include "resources/quobrix/menu.h"
#include "videolink/times.h"
#include "videolink/vidtest.h"

uint32_t TestValue = 0;
bool run_finished = false;

namespace {

const char* const kBanner = "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)";

void disk_section() { DoDiskBench(valuelongtest == 1 ? 50 : 25); }

bool screen_is_big_enough(plat::Window* hWnd) {
    plat::Size s = plat::GetScreenSize();
    // Both dimensions must suffice: 1280x720 is refused for its height, and the user is told the
    // need first and then the present size.
    if (s.cx >= 1024 && s.cy >= 768) return true;
    plat::MessageBox(hWnd, "Need at least 1024x768 video resolution for this test!", "Exception", plat::Icon::Stop);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Your's is set at %dx%d.", s.cx, s.cy);
    plat::MessageBox(hWnd, buf, "Exception", plat::Icon::Information);
    return false;
}

void video_lines(plat::Window* hWnd) {
    for (int i = 0; i < 6; ++i) {
        // The test length selects the pair of tables, and i selects the entry for the video test.
        if (valuelongtest == 0)
            DoVideoInput(hWnd, i, pixels1[i], bindex2[i]);
        else
            DoVideoInput(hWnd, i, pixels2[i], bindex3[i]);
    }
}

const char* const kStars78 = "******************************************************************************";

// Runs vistrope and writes the six video lines and the total; false (after
// "Test aboarted!") when the test brought no timings. The full run has one
// empty line before the total, the video-only run two.
bool video_test(plat::Window* hWnd, bool full) {
    report_progress("Performing Video Test", 1, 1);  // vistrope tells of no stages on the way
    StartProcess();
    if (times.elapsed1 == 0) {
        output_string(hWnd, "Test aboarted!");
        return false;
    }
    video_lines(hWnd);
    output_string(hWnd, "");
    if (!full) output_string(hWnd, "");
    output_string(hWnd, kStars78);
    write_video_total(hWnd, full);
    output_string(hWnd, kStars78);
    return true;
}

const char* const kStars61 = "*************************************************************";

// A run the user stopped ends with the broken-off run's line and no finish step.
bool stopped(plat::Window* hWnd) {
    if (run_stop_requested == 0) return false;
    close_progress_window();
    output_string(hWnd, "Test aboarted!");
    return true;
}

void finish() {
    // The known results table opens as the menu's Result Comparisons would open it.
    plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_COMPARISONS, 0);
    release_heap_memory();
    run_finished = record_run_finished();
}

bool cpu_section(plat::Window* hWnd) {
    const char* mode = nullptr;
    if (valueyesno == 1 && valuelongtest == 1) mode = "Multi-Threaded Long Test On:";
    if (valueyesno == 0 && valuelongtest == 0) mode = "Single Threaded Short Test On:";
    if (valueyesno == 0 && valuelongtest == 1) mode = "Single Threaded Long Test On:";
    if (valueyesno == 1 && valuelongtest == 0) mode = "Multi-Threaded Short Test On:";
    if (mode != nullptr) output_string(hWnd, mode);
    output_string(hWnd, "");

    // The drift probe runs between the tests, on this thread while no try
    // runs: before the first, between each two and after the last.
    int done = 0;
    for (int i = 0; i < kNumTests; ++i) {
        if (tests_to_do[i] == 0) continue;
        record_drift_probe(done++, drift_probe_rate());
        release_heap_memory();
        double bmean = 0.0, bstdev = 0.0;
        uint32_t bnumrun = 0;
        int result = bench_with_confidence(static_cast<float>(i * 0.1), i, &bmean, &bstdev, &bnumrun);
        if (stopped(hWnd)) return false;
        double reference = valueyesno == 0 ? cpu_tests[i].reference : cpu_tests[i].reference_mt;
        record_cpu_test(i, cpu_tests[i].name, cpu_tests[i].unit, static_cast<float>(bmean), reference, bstdev, bnumrun, result);
        DoStringInput(i, static_cast<float>(bmean / reference), static_cast<float>(bmean));
    }
    record_drift_probe(done, drift_probe_rate());
    close_progress_window();
    output_string(hWnd, kStars61);
    write_overall_score();
    output_string(hWnd, kStars61);
    return true;
}

// The video test writes "Test aboarted!" itself when vistrope was stopped.
bool disk_section_whole(plat::Window* hWnd) {
    disk_section();
    return !stopped(hWnd);
}

struct RunInProgress {
    RunInProgress() {
        run_in_progress = 1;
        run_stop_requested = 0;
    }
    ~RunInProgress() { run_in_progress = 0; }
};

}  // namespace

long GoMain(plat::Window* hWnd) {
    RunInProgress running;
    run_finished = false;
    global_min_ticks = 60;
    global_min_seconds = 5;
    for (int& flag : tests_to_do) flag = 1;
    num = 0;
    set_request_secs();
    reset_test_records();
    record_run_start(TestValue, valueyesno, valuelongtest);

    output_string(hWnd, kBanner);
    output_string(hWnd, processor);
    output_string(hWnd, "");

    if (TestValue == 2) {
        if (disk_section_whole(hWnd)) finish();
        return 0;
    }
    if (TestValue == 3) {
        if (!screen_is_big_enough(hWnd)) return 0;
        output_string(hWnd, "");
        output_string(hWnd, "Performing Video Test ... ");
        output_string(hWnd, "");
        if (video_test(hWnd, false)) finish();
        return 0;
    }

    if (!cpu_section(hWnd)) return 0;
    if (TestValue == 1) {
        finish();
        return 0;
    }
    if (!disk_section_whole(hWnd)) return 0;
    output_string(hWnd, "");
    output_string(hWnd, "Performing Video Test ... ");
    if (!screen_is_big_enough(hWnd)) return 0;
    output_string(hWnd, "");
    if (video_test(hWnd, true)) finish();
    return 0;
}
